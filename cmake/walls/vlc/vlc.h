// Stands in front of the system's <vlc/vlc.h> for code outside the layer that owns
// it, so that crossing the wall is a build error rather than a review note.
#ifndef QUORVID_LIBVLC_ALLOWED
#error "only VlcPlayer.cpp talks to libvlc"
#endif
#include_next <vlc/vlc.h>
