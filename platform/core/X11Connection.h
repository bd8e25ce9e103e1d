// The process's one connection to the X server, shared by every part of the
// platform layer. Internal to platform/: program code never sees X11.
#pragma once

#include <X11/Xlib.h>
#include <vector>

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

// Whether the caller runs on the thread that opened the connection, the one
// thread that may make X calls. False while no connection is open. Any
// thread.
bool onConnectionThread();

// Whether the X resource id was made by the open connection (a window of this
// process) rather than by another client. False with no connection. Any
// thread.
bool madeByThisConnection(unsigned long id);

// The atom for a name on the display. Each connection has its own table,
// filled with the layer's names in one round trip when it opens, so that a
// connection opened after a lost one never reuses the old server's numbers.
// Names outside the table are interned on first use and kept with it. A
// display other than the open connection gets no caching. None for null.
Atom internAtom(Display* display, const char* name);

// A window's place in the tree: one round trip. ok is false for a window
// that is gone; the X error that reports it is logged unless the caller runs
// this inside x11Succeeds.
struct WindowTreeNode {
    bool ok = false;
    Window root = None;
    Window parent = None;
    std::vector<Window> children; // bottom to top
};
WindowTreeNode queryTree(Display* display, Window window);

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
