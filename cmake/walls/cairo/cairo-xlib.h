// Stands in front of the system's <cairo/cairo-xlib.h> for code outside the layer that owns
// it, so that crossing the wall is a build error rather than a review note.
#ifndef QUORVID_X11_ALLOWED
#error                                                                                             \
    "X11, cairo, fontconfig and libpng belong to platform/: call the layer instead (tests and benchmarks that need them link quorvid_x11)"
#endif
#include_next <cairo/cairo-xlib.h>
