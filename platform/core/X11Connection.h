// The process's one connection to the X server, shared by every part of the
// platform layer. Internal to platform/: program code never sees X11.
#pragma once

#include <X11/Xlib.h>

// The connection, opened on first use from $DISPLAY after XInitThreads (libvlc
// draws from its own threads). Null when no display can be opened; later
// calls try again. X errors are logged and ignored from then on, so a request
// on a foreign or vanished window never ends the program. Call on the
// user-interface thread. Nothing closes it: the server would destroy every
// window of the program with it, and the process's exit closes it anyway.
Display* x11Display();

// The open connection without opening one: null when none is open or it was
// lost.
Display* currentX11Display();
// The server closed the connection (it died, or the client was killed). The
// program keeps running: the message loop ends instead of the process. True
// until x11Display() opens a new connection.
bool x11ConnectionLost();
// Called by the message loop once it has told the program of a lost
// connection; only then may x11Display() open a new one.
void reportX11ConnectionLoss();

// Runs X requests that may fail (a window that may be gone, a foreign window)
// and reports whether any of them caused an X error. Synchronises with the
// server, so use it for probes, not for drawing.
template <typename Requests>
bool x11Succeeds(Display* display, Requests requests);

// Implementation detail of x11Succeeds.
void beginTrappingX11Errors(Display* display);
bool endTrappingX11Errors(Display* display); // true when no error occurred

template <typename Requests>
bool x11Succeeds(Display* display, Requests requests) {
    beginTrappingX11Errors(display);
    requests();
    return endTrappingX11Errors(display);
}
