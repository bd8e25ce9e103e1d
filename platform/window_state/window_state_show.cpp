// Showing, hiding, maximising, minimising and restoring: through the window
// manager when one runs, by the layer itself otherwise.
#include "platform/window.h"
#include "platform/window_state.h"
#include "platform/window_state/WindowState.h"

#include <X11/Xutil.h>

namespace wstate {
namespace {

bool managerHandles(Display* display, Window window) {
    return isTopLevel(display, window) && windowManagerRunning(display);
}

// Maximised or minimised: the manager's word for a window it handles, the
// layer's own record otherwise.
bool inStateNow(Display* display, HWND window, bool (*managedState)(Display*, Window),
                bool Record::*keptState) {
    const Window xid = xidFromHwnd(window);
    if (managerHandles(display, xid))
        return managedState(display, xid);
    const Record* state = findRecord(window);
    return state != nullptr && state->*keptState;
}

// A manager drops the states of a window it stops managing; hidden, the
// window stays maximised, as on Windows, with what hide() kept.
bool maximizedNow(Display* display, HWND window) {
    const Window xid = xidFromHwnd(window);
    if (managerHandles(display, xid) && wmState(display, xid) <= 0) {
        const Record* state = findRecord(window);
        return state != nullptr && state->maximized;
    }
    return inStateNow(display, window, managedMaximized, &Record::maximized);
}

bool minimizedNow(Display* display, HWND window) {
    return inStateNow(display, window, managedIconic, &Record::minimized);
}

void setInitialState(Display* display, Window window, int initialState) {
    XWMHints* old = XGetWMHints(display, window);
    XWMHints hints = old != nullptr ? *old : XWMHints{};
    if (old != nullptr)
        XFree(old);
    hints.flags |= StateHint;
    hints.initial_state = initialState;
    XSetWMHints(display, window, &hints);
}

bool viewable(Display* display, Window window) {
    XWindowAttributes attributes;
    return liveAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

// Maps a withdrawn top-level window under the manager and waits until it is
// managed in the state asked for.
void mapManaged(Display* display, HWND window, int initialState) {
    const Window xid = xidFromHwnd(window);
    Record& state = record(window);
    const Atom vert = atom("_NET_WM_STATE_MAXIMIZED_VERT");
    const Atom horz = atom("_NET_WM_STATE_MAXIMIZED_HORZ");
    changeNetState(display, xid, state.maximized, vert, horz);
    changeNetState(display, xid, state.fullScreen, atom("_NET_WM_STATE_FULLSCREEN"), None);
    setInitialState(display, xid, initialState);
    XMapWindow(display, xid);
    waitFor(display, [&] {
        return wmState(display, xid) == initialState &&
               (initialState == IconicState || viewable(display, xid));
    });
}

void hide(Display* display, HWND window) {
    const Window xid = xidFromHwnd(window);
    if (!managerHandles(display, xid) || wmState(display, xid) <= 0) {
        XUnmapWindow(display, xid);
        XSync(display, False);
        return;
    }
    // The manager may drop the states of a withdrawn window: keep maximised
    // for the next show.
    record(window).maximized = managedMaximized(display, xid);
    XWithdrawWindow(display, xid, DefaultScreen(display));
    waitFor(display, [&] { return wmState(display, xid) <= 0; });
}

// A window shown with activation is the active one when ShowWindow returns;
// waiting for that also lets a manager that focuses new windows finish doing
// so, rather than take the focus away from a window activated just after.
void show(Display* display, HWND window, bool activate) {
    const Window xid = xidFromHwnd(window);
    if (managerHandles(display, xid)) {
        if (wmState(display, xid) > 0)
            return;
        mapManaged(display, window, NormalState);
        if (activate)
            activateManaged(display, xid);
        return;
    }
    if (!record(window).minimized)
        XMapWindow(display, xid);
    XSync(display, False);
}

void applyNormalRect(Display* display, HWND window) {
    const Record& state = record(window);
    if (state.haveNormal)
        setOuterGeometry(display, xidFromHwnd(window), state.normal.left, state.normal.top,
                         state.normal.right - state.normal.left,
                         state.normal.bottom - state.normal.top, true, true);
}

bool sameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The manager announces a new state before it has moved the window, then
// moves it and changes its frame in steps: a maximise is done when the
// window covers the work area. A manager with other ideas only costs the
// wait.
void waitUntilAt(Display* display, Window window, const RECT& target) {
    waitFor(display, [&] {
        RECT now{};
        return outerRect(display, window, &now) && sameRect(now, target);
    });
}

bool sameExtents(const Extents& a, const Extents& b) {
    return a.left == b.left && a.right == b.right && a.top == b.top && a.bottom == b.bottom;
}

// The restored rectangle is set for the restored frame: the manager drops the
// maximised frame only after it has announced the state. A manager with one
// frame for both puts the window back where it was.
void waitForRestoredFrame(Display* display, HWND window, const Extents& maximizedFrame) {
    const Window xid = xidFromHwnd(window);
    const RECT normal = record(window).normal;
    waitFor(display, [&] {
        RECT now{};
        return !sameExtents(frameExtents(display, xid), maximizedFrame) ||
               (outerRect(display, xid, &now) && sameRect(now, normal));
    });
}

// The window's outermost ancestor below the root: the manager's frame.
Window outermostFrame(Display* display, Window window) {
    const Window root = DefaultRootWindow(display);
    for (Window parent = parentOf(display, window); parent != root && parent != 0;
         parent = parentOf(display, window))
        window = parent;
    return window;
}

// The manager's frame holds the whole window and its decorations, as it does
// once the manager stops animating it (openbox grows the frame out of the
// icon on a restore).
bool frameSettled(Display* display, Window window) {
    XWindowAttributes client;
    XWindowAttributes outer;
    if (!liveAttributes(display, window, &client) ||
        !liveAttributes(display, outermostFrame(display, window), &outer))
        return true;
    const Extents e = frameExtents(display, window);
    return outer.width >= client.width + e.left + e.right &&
           outer.height >= client.height + e.top + e.bottom;
}

void restoreManaged(Display* display, HWND window) {
    const Window xid = xidFromHwnd(window);
    const Atom vert = atom("_NET_WM_STATE_MAXIMIZED_VERT");
    const Atom horz = atom("_NET_WM_STATE_MAXIMIZED_HORZ");
    if (wmState(display, xid) <= 0) {
        record(window).maximized = false;
        applyNormalRect(display, window);
        mapManaged(display, window, NormalState);
    } else if (managedIconic(display, xid)) {
        XMapWindow(display, xid); // de-iconifies, as ICCCM has it
        waitFor(display,
                [&] { return wmState(display, xid) == NormalState && frameSettled(display, xid); });
        // A window first mapped iconic was placed by the manager, not by us.
        if (!managedMaximized(display, xid))
            applyNormalRect(display, window);
    } else if (managedMaximized(display, xid)) {
        const Extents maximizedFrame = frameExtents(display, xid);
        changeNetState(display, xid, false, vert, horz);
        waitFor(display, [&] { return !managedMaximized(display, xid); });
        waitForRestoredFrame(display, window, maximizedFrame);
        applyNormalRect(display, window);
    }
}

void restoreItself(Display* display, HWND window) {
    Record& state = record(window);
    if (state.minimized) {
        state.minimized = false; // back to maximised when it was
    } else if (state.maximized) {
        state.maximized = false;
        applyNormalRect(display, window);
    }
    XMapRaised(display, xidFromHwnd(window));
    XSync(display, False);
}

void maximizeItself(Display* display, HWND window) {
    const Window xid = xidFromHwnd(window);
    Record& state = record(window);
    RECT area = workArea(display);
    if (!isTopLevel(display, xid)) {
        XWindowAttributes parent;
        if (!liveAttributes(display, parentOf(display, xid), &parent))
            return;
        area = {0, 0, parent.width, parent.height};
    }
    state.minimized = false;
    state.maximized = true;
    setOuterGeometry(display, xid, area.left, area.top, area.right - area.left,
                     area.bottom - area.top, true, true);
    XMapRaised(display, xid);
    XSync(display, False);
}

void maximizeManaged(Display* display, HWND window) {
    const Window xid = xidFromHwnd(window);
    const bool already = wmState(display, xid) > 0 && managedMaximized(display, xid);
    if (wmState(display, xid) <= 0) {
        record(window).maximized = true;
        mapManaged(display, window, NormalState);
    } else {
        if (managedIconic(display, xid))
            restoreManaged(display, window);
        changeNetState(display, xid, true, atom("_NET_WM_STATE_MAXIMIZED_VERT"),
                       atom("_NET_WM_STATE_MAXIMIZED_HORZ"));
    }
    waitFor(display, [&] { return managedMaximized(display, xid); });
    if (!already)
        waitUntilAt(display, xid, workArea(display));
}

void minimize(Display* display, HWND window) {
    const Window xid = xidFromHwnd(window);
    if (!managerHandles(display, xid)) {
        record(window).minimized = true;
        XUnmapWindow(display, xid);
        XSync(display, False);
    } else if (wmState(display, xid) <= 0) {
        mapManaged(display, window, IconicState);
    } else if (!managedIconic(display, xid)) {
        XIconifyWindow(display, xid, DefaultScreen(display));
        waitFor(display, [&] { return managedIconic(display, xid); });
    }
}

bool visibleBefore(Display* display, HWND window, const XWindowAttributes& attributes) {
    if (programWindow(window))
        return (GetWindowLongPtrW(window, GWL_STYLE) & WS_VISIBLE) != 0;
    return attributes.map_state != IsUnmapped || minimizedNow(display, window);
}

bool knownCommand(int command) {
    return command >= SW_HIDE && command <= 11;
}

void carryOut(Display* display, HWND window, int command) {
    const bool managed = managerHandles(display, xidFromHwnd(window));
    switch (command) {
    case SW_HIDE:
        hide(display, window);
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
    case 11: // SW_FORCEMINIMIZE
        minimize(display, window);
        break;
    case SW_SHOWMAXIMIZED:
        managed ? maximizeManaged(display, window) : maximizeItself(display, window);
        break;
    case SW_SHOW:
    case SW_SHOWNA:
        show(display, window, command == SW_SHOW);
        break;
    default:
        managed ? restoreManaged(display, window) : restoreItself(display, window);
        break;
    }
}

} // namespace

void trackNormal(Display* display, HWND window) {
    // A child's placement is where it is now; it has no other to go back to.
    if (isProgramChild(window))
        return;
    RECT now{};
    // Full screen, like maximised, keeps the rectangle it will go back to.
    const Record* known = findRecord(window);
    if ((known != nullptr && known->fullScreen) || maximizedNow(display, window) ||
        minimizedNow(display, window) || !outerRect(display, xidFromHwnd(window), &now))
        return;
    Record& state = record(window);
    state.normal = now;
    state.haveNormal = true;
}

namespace {

void setStateStyles(Display* display, HWND window, bool shown) {
    const LONG old = static_cast<LONG>(GetWindowLongPtrW(window, GWL_STYLE));
    LONG style = old & ~(WS_VISIBLE | WS_MAXIMIZE | WS_MINIMIZE);
    style |= shown ? WS_VISIBLE : 0;
    style |= maximizedNow(display, window) ? WS_MAXIMIZE : 0;
    style |= minimizedNow(display, window) ? WS_MINIMIZE : 0;
    if (style != old)
        SetWindowLongPtrW(window, GWL_STYLE, style);
}

// A child of the program: no manager handles it and the layer's record holds
// its states, so the map request, whose error tells a window that is gone, and
// the report are all that go to the server. Shown by any command but a hide,
// minimised included, as the style of a top-level window has it.
BOOL showProgramChild(Display* display, HWND window, int command) {
    const bool wasVisible = (GetWindowLongPtrW(window, GWL_STYLE) & WS_VISIBLE) != 0;
    if (!x11Succeeds(display, [&] { carryOut(display, window, command); }))
        return FALSE;
    setStateStyles(display, window, command != SW_HIDE);
    reportGeometry(window);
    return wasVisible ? TRUE : FALSE;
}

} // namespace

void syncStateStyles(HWND window) {
    if (!programWindow(window))
        return;
    Display* display = x11Display();
    XWindowAttributes attributes;
    const bool shown = liveAttributes(display, xidFromHwnd(window), &attributes) &&
                       (attributes.map_state != IsUnmapped || minimizedNow(display, window));
    setStateStyles(display, window, shown);
}

} // namespace wstate

using namespace wstate;

BOOL ShowWindow(HWND window, int command) {
    Display* display = x11Display();
    if (display != nullptr && knownCommand(command) && isProgramChild(window))
        return showProgramChild(display, window, command);
    XWindowAttributes attributes;
    if (!knownCommand(command) || !liveAttributes(display, xidFromHwnd(window), &attributes))
        return FALSE;
    const bool wasVisible = visibleBefore(display, window, attributes);
    trackNormal(display, window);
    if (command != SW_HIDE)
        announceStartup(display, window);
    carryOut(display, window, command);
    // Hidden without a manager, a minimised window stays minimised but is
    // not visible; minimised windows are otherwise visible.
    syncStateStyles(window);
    if (command == SW_HIDE && programWindow(window))
        SetWindowLongPtrW(window, GWL_STYLE, GetWindowLongPtrW(window, GWL_STYLE) & ~WS_VISIBLE);
    trackNormal(display, window);
    reportGeometry(window);
    return wasVisible ? TRUE : FALSE;
}

BOOL IsZoomed(HWND window) {
    Display* display = x11Display();
    XWindowAttributes attributes;
    if (!isProgramChild(window) && !liveAttributes(display, xidFromHwnd(window), &attributes))
        return FALSE;
    return maximizedNow(display, window) ? TRUE : FALSE;
}

BOOL IsIconic(HWND window) {
    Display* display = x11Display();
    XWindowAttributes attributes;
    if (!isProgramChild(window) && !liveAttributes(display, xidFromHwnd(window), &attributes))
        return FALSE;
    return minimizedNow(display, window) ? TRUE : FALSE;
}
