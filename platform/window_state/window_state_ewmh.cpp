// The window manager's side of window state: EWMH and ICCCM properties.
#include "platform/window_state/WindowState.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <time.h>

namespace wstate {

Atom atom(const char* name) {
    return internAtom(x11Display(), name);
}

std::vector<long> cardinals(Display* display, Window window, Atom property, Atom type) {
    std::vector<long> values;
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    const bool ok = x11Succeeds(display, [&] {
        XGetWindowProperty(display, window, property, 0, 4096, False, type, &actualType, &format,
                           &count, &remaining, &data);
    });
    if (ok && data != nullptr && format == 32 && actualType == type) {
        const long* items = reinterpret_cast<const long*>(data);
        values.assign(items, items + count);
    }
    if (data != nullptr)
        XFree(data);
    return values;
}

bool windowManagerRunning(Display* display) {
    const Atom check = atom("_NET_SUPPORTING_WM_CHECK");
    const auto root = cardinals(display, DefaultRootWindow(display), check, XA_WINDOW);
    if (root.empty() || root[0] == 0)
        return false;
    // A stale property from a manager that has gone names a dead window or
    // one without the property on itself.
    const auto self = cardinals(display, static_cast<Window>(root[0]), check, XA_WINDOW);
    return !self.empty() && self[0] == root[0];
}

bool liveAttributes(Display* display, Window window, XWindowAttributes* attributes) {
    if (display == nullptr || window == 0)
        return false;
    Status status = 0;
    const bool ok =
        x11Succeeds(display, [&] { status = XGetWindowAttributes(display, window, attributes); });
    return ok && status != 0;
}

bool liveGeometry(Display* display, Window window, POINT* origin, SIZE* size) {
    if (display == nullptr || window == 0)
        return false;
    Window root = 0;
    int x = 0;
    int y = 0;
    unsigned width = 0;
    unsigned height = 0;
    unsigned border = 0;
    unsigned depth = 0;
    Status status = 0;
    const bool ok = x11Succeeds(display, [&] {
        status = XGetGeometry(display, window, &root, &x, &y, &width, &height, &border, &depth);
    });
    if (!ok || status == 0)
        return false;
    *origin = {x, y};
    *size = {static_cast<LONG>(width), static_cast<LONG>(height)};
    return true;
}

Window parentOf(Display* display, Window window) {
    WindowTreeNode node;
    const bool quiet = x11Succeeds(display, [&] { node = queryTree(display, window); });
    return quiet && node.ok ? node.parent : 0;
}

long wmState(Display* display, Window window) {
    const Atom state = atom("WM_STATE");
    const auto values = cardinals(display, window, state, state);
    return values.empty() ? -1 : values[0];
}

bool isProgramChild(HWND window) {
    const WindowRecord* known = findWindow(window);
    return known != nullptr && (known->style & WS_CHILD) != 0;
}

bool isTopLevel(Display* display, Window window) {
    // The program's own windows are children exactly when made with
    // WS_CHILD, which spares the round trips on every move and show.
    if (findWindow(hwndFromXid(window)) != nullptr)
        return !isProgramChild(hwndFromXid(window));
    const Window parent = parentOf(display, window);
    return parent == DefaultRootWindow(display) || wmState(display, window) >= 0;
}

namespace {

// Asks the manager what frame a window not mapped yet will get, so its outer
// rectangle is right before the first show.
std::vector<long> requestFrameExtents(Display* display, Window window) {
    const Atom property = atom("_NET_FRAME_EXTENTS");
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = atom("_NET_REQUEST_FRAME_EXTENTS");
    event.xclient.format = 32;
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    std::vector<long> values;
    int budgetMs = 500;
    do {
        values = cardinals(display, window, property, XA_CARDINAL);
    } while (values.size() < 4 && pollPause(display, budgetMs));
    return values;
}

} // namespace

Extents frameExtents(Display* display, Window window) {
    const bool managed = wmState(display, window) > 0;
    Record* known = findRecord(hwndFromXid(window));
    // Withdrawn again, a window gets the frame it had, whatever the manager
    // left on the property.
    if (!managed && known != nullptr && known->haveFrame)
        return known->frame;
    auto values = cardinals(display, window, atom("_NET_FRAME_EXTENTS"), XA_CARDINAL);
    if (values.size() < 4 && isTopLevel(display, window) && windowManagerRunning(display))
        values = requestFrameExtents(display, window);
    if (values.size() < 4)
        return {};
    const Extents frame{values[0], values[1], values[2], values[3]};
    if (managed) {
        Record& state = record(hwndFromXid(window));
        state.frame = frame;
        state.haveFrame = true;
    }
    return frame;
}

bool hasNetState(Display* display, Window window, Atom state) {
    for (long value : cardinals(display, window, atom("_NET_WM_STATE"), XA_ATOM))
        if (static_cast<Atom>(value) == state)
            return true;
    return false;
}

namespace {

void editNetStateProperty(Display* display, Window window, bool add, Atom first, Atom second) {
    const Atom property = atom("_NET_WM_STATE");
    std::vector<long> states;
    for (long value : cardinals(display, window, property, XA_ATOM))
        if (static_cast<Atom>(value) != first && static_cast<Atom>(value) != second)
            states.push_back(value);
    if (add) {
        states.push_back(static_cast<long>(first));
        if (second != None)
            states.push_back(static_cast<long>(second));
    }
    XChangeProperty(display, window, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(states.data()),
                    static_cast<int>(states.size()));
}

} // namespace

void changeNetState(Display* display, Window window, bool add, Atom first, Atom second) {
    // A window the manager does not manage yet (withdrawn) carries its
    // initial states on the property; a managed one asks the manager.
    if (!windowManagerRunning(display) || wmState(display, window) <= 0) {
        editNetStateProperty(display, window, add, first, second);
        return;
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = atom("_NET_WM_STATE");
    event.xclient.format = 32;
    event.xclient.data.l[0] = add ? 1 : 0;
    event.xclient.data.l[1] = static_cast<long>(first);
    event.xclient.data.l[2] = static_cast<long>(second);
    event.xclient.data.l[3] = 1; // a normal application
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(display);
}

bool managedMaximized(Display* display, Window window) {
    return hasNetState(display, window, atom("_NET_WM_STATE_MAXIMIZED_VERT")) &&
           hasNetState(display, window, atom("_NET_WM_STATE_MAXIMIZED_HORZ"));
}

bool managedIconic(Display* display, Window window) {
    const long state = wmState(display, window);
    if (state == IconicState)
        return true;
    return state == NormalState && hasNetState(display, window, atom("_NET_WM_STATE_HIDDEN"));
}

bool pollPause(Display* display, int& budgetMs) {
    if (budgetMs <= 0)
        return false;
    XSync(display, False);
    const timespec pause{0, 2'000'000};
    nanosleep(&pause, nullptr);
    budgetMs -= 2;
    return true;
}

} // namespace wstate
