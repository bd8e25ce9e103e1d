// Internal to the window-state area: the X11 and EWMH pieces its files share,
// and the state the layer keeps per window.
#pragma once

#include "platform/core/WindowTable.h"
#include "platform/core/X11Connection.h"
#include "platform/types.h"

#include <X11/Xlib.h>
#include <string>
#include <string_view>
#include <vector>

namespace wstate {

struct Extents {
    long left = 0;
    long right = 0;
    long top = 0;
    long bottom = 0;
};

struct Icon {
    int width = 0;
    int height = 0;
    std::vector<unsigned long> pixels; // one ARGB value per long, as Xlib wants
};

// What the layer remembers of one of the program's windows beyond what X11
// and the window manager hold. It lives in the window's record.
struct Record : AreaState {
    RECT normal{}; // restored outer rectangle, screen coordinates
    bool haveNormal = false;
    bool maximized = false; // kept here without a window manager only
    bool minimized = false; // kept here without a window manager only
    bool topmost = false;
    bool fullScreen = false; // borderless over the screen, marked for a manager
    bool haveFrame = false;  // frame: the manager's frame when last managed
    Extents frame;
    bool reported = false; // lastState/lastClient/lastOrigin are valid
    WPARAM lastState = 0;
    SIZE lastClient{};
    POINT lastOrigin{};
    std::vector<Icon> icons;
};

// The record of one of the program's windows, made on first use. Any other
// window gets a blank record that nothing keeps: the layer remembers state
// for its own windows only.
Record& record(HWND window);
// The record when the window is one of the program's and has one, else null.
Record* findRecord(HWND window);
// Whether the window is one of the program's (rather than another client's,
// or a plain X window).
bool programWindow(HWND window);

Atom atom(const char* name);

// A window manager that follows EWMH runs (_NET_SUPPORTING_WM_CHECK).
bool windowManagerRunning(Display* display);

// Attributes of a live window; false for a dead or null one.
bool liveAttributes(Display* display, Window window, XWindowAttributes* attributes);
// Where a live window stands in its parent, and its size: one round trip
// where liveAttributes costs two. False for a dead or null window.
bool liveGeometry(Display* display, Window window, POINT* origin, SIZE* size);

// A top-level window: its X parent is the root or a window manager's frame.
// Child windows sit in another window of the program.
bool isTopLevel(Display* display, Window window);
// A window of the program made with WS_CHILD: no manager handles it, and the
// layer's record holds its state. Needs no round trip.
bool isProgramChild(HWND window);
Window parentOf(Display* display, Window window);

// Reads a 32-bit property as longs (Xlib's format); empty when absent.
std::vector<long> cardinals(Display* display, Window window, Atom property, Atom type);

Extents frameExtents(Display* display, Window window);
bool hasNetState(Display* display, Window window, Atom state);
// Adds or removes up to two _NET_WM_STATE atoms: through the window manager
// for a managed window, on the property for one not mapped yet.
void changeNetState(Display* display, Window window, bool add, Atom first, Atom second);
// WM_STATE's state: 0 withdrawn, 1 normal, 3 iconic; -1 when absent.
long wmState(Display* display, Window window);

// The window the manager reports active (_NET_ACTIVE_WINDOW); 0 for none.
Window activeWindow(Display* display);
// Asks the manager to make the top-level window active and waits, within
// waitFor's bound, until it reports it so. True when it did.
bool activateManaged(Display* display, Window window);

bool managedMaximized(Display* display, Window window);
bool managedIconic(Display* display, Window window);

// The outer rectangle in screen coordinates (frame included), and the
// client's top-left in screen coordinates.
bool outerRect(Display* display, Window window, RECT* rect);
bool clientOrigin(Display* display, Window window, POINT* origin);

// Moves and sizes the outer rectangle of a top-level window, or the window
// itself for a child; waits for a window manager to carry it out.
void setOuterGeometry(Display* display, Window window, int x, int y, int width, int height,
                      bool move, bool size);

// Full screen for a top-level window of the program about to get this outer
// rectangle: marked when it is borderless and the rectangle is the primary
// screen, unmarked otherwise. True when a window manager has already put it
// there, so the caller has nothing left to move.
bool placeFullScreen(Display* display, Window window, int x, int y, int width, int height);
// Takes the full-screen mark off, as when the window gets its frame back.
void leaveFullScreen(Display* display, HWND window);

// Polls, with a bound, until the condition holds; true when it did.
template <typename Condition>
bool waitFor(Display* display, Condition condition);
bool pollPause(Display* display, int& budgetMs);

template <typename Condition>
bool waitFor(Display* display, Condition condition) {
    int budgetMs = 2000;
    do {
        if (condition())
            return true;
    } while (pollPause(display, budgetMs));
    return false;
}

// The screen rectangles the metrics rest on.
RECT primaryScreenRect(Display* display);
RECT workArea(Display* display);

// Sends WM_MOVE / WM_SIZE to the program's window when its state or geometry
// differs from what it was last told.
void reportGeometry(HWND window);
// The same, for a geometry the caller knows without asking the server: the
// client area's origin (in the parent's client area for a child, on the
// screen otherwise) and size.
void reportKnownGeometry(HWND window, POINT origin, SIZE client);

// WM_PROTOCOLS, WM_CLASS, WM_CLIENT_MACHINE and _NET_WM_PID of a new top-level
// window of the program.
void describeClient(Display* display, Window window);

// Startup notification. The program's top-level window is about to be
// mapped: the first time, the launch id in DESKTOP_STARTUP_ID is read, and
// while that launch is unfinished the window carries it (_NET_STARTUP_ID).
// Override-redirect and child windows play no part.
void announceStartup(Display* display, HWND window);
// Once one of the program's top-level windows is mapped (MapNotify, or
// WM_STATE for one the manager keeps iconic), broadcasts the launch's end and
// takes DESKTOP_STARTUP_ID out of the environment, so that child processes
// do not claim the launch. Once per process.
void noteStartupEvent(const XEvent& event);
// The text of that message: "remove: ID=" and the id, quoted when it holds a
// space, a double quote or a backslash.
std::string startupRemoveMessage(std::string_view id);

// WS_VISIBLE, WS_MAXIMIZE and WS_MINIMIZE in the style record follow the
// window's state.
void syncStateStyles(HWND window);

// Remembers the current outer rectangle as the restored one when the window
// is in the normal state.
void trackNormal(Display* display, HWND window);

} // namespace wstate
