// What a process holds at one moment: resident memory, open descriptors,
// threads, and the X resources of every X connection it has open (through the
// X-Resource extension, so libvlc's own connections count too).
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

namespace bench {

struct ProcessUsage {
    long rssKib = -1;
    long descriptors = -1;
    long threads = -1;
    long xClients = -1;   // X connections of the process
    long xResources = -1; // resources those connections own, but for:
    // cairo's pool of shared-memory segments for image uploads, which it
    // frees on its own schedule (a bounded cache, seen to come and go).
    long xShmSegments = -1;

    // This process's figures; display is the connection used to ask the X
    // server (it counts among the process's own).
    static ProcessUsage ofSelf(Display* display);
    // The X figures of the process pid, -1 when the server lacks X-Resource.
    static void readX(Display* display, pid_t pid, ProcessUsage* usage);
};

} // namespace bench
