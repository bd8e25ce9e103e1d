// Window geometry: rectangles, coordinates, moving, sizing and z-order.
#include "platform/window.h"
#include "platform/window_state.h"
#include "platform/window_state/WindowState.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <algorithm>

namespace wstate {

bool clientOrigin(Display* display, Window window, POINT* origin) {
    int x = 0;
    int y = 0;
    Window child = 0;
    Bool translated = False;
    const bool ok = x11Succeeds(display, [&] {
        translated = XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x,
                                           &y, &child);
    });
    if (!ok || !translated)
        return false;
    *origin = {x, y};
    return true;
}

bool outerRect(Display* display, Window window, RECT* rect) {
    POINT inParent{};
    SIZE client{};
    POINT origin{};
    if (!liveGeometry(display, window, &inParent, &client) ||
        !clientOrigin(display, window, &origin))
        return false;
    Extents frame;
    if (isTopLevel(display, window) && windowManagerRunning(display))
        frame = frameExtents(display, window);
    // Not yet reparented, the window stands where its frame will go (north-west
    // gravity); reparented, the client sits inside the frame.
    if (parentOf(display, window) != DefaultRootWindow(display)) {
        origin.x -= static_cast<LONG>(frame.left);
        origin.y -= static_cast<LONG>(frame.top);
    }
    rect->left = origin.x;
    rect->top = origin.y;
    rect->right = origin.x + client.cx + static_cast<LONG>(frame.left + frame.right);
    rect->bottom = origin.y + client.cy + static_cast<LONG>(frame.top + frame.bottom);
    return true;
}

namespace {

// Asks the manager to keep the position the program gives (north-west
// gravity, user position), keeping the other size hints.
void pinPosition(Display* display, Window window) {
    XSizeHints hints{};
    long supplied = 0;
    if (!XGetWMNormalHints(display, window, &hints, &supplied))
        hints = XSizeHints{};
    hints.flags |= USPosition | PPosition | PWinGravity;
    hints.win_gravity = NorthWestGravity;
    XSetWMNormalHints(display, window, &hints);
}

// A window manager intercepts the moves of top-level windows it may manage,
// mapped or not (it redirects the root's children): such a move is done only
// when the manager gets to it. Override-redirect windows move at once.
bool movedByManager(Display* display, Window window, bool topLevel) {
    XWindowAttributes attributes;
    return topLevel && windowManagerRunning(display) &&
           liveAttributes(display, window, &attributes) && !attributes.override_redirect;
}

bool sameGeometry(const RECT& now, int x, int y, int width, int height, bool move, bool size) {
    if (move && (now.left != x || now.top != y))
        return false;
    return !size || (now.right - now.left == width && now.bottom - now.top == height);
}

} // namespace

void setOuterGeometry(Display* display, Window window, int x, int y, int width, int height,
                      bool move, bool size) {
    if (placeFullScreen(display, window, x, y, width, height))
        return;
    const bool topLevel = isTopLevel(display, window);
    const Extents frame = topLevel ? frameExtents(display, window) : Extents{};
    const int clientWidth = std::max(1, width - static_cast<int>(frame.left + frame.right));
    const int clientHeight = std::max(1, height - static_cast<int>(frame.top + frame.bottom));
    XWindowChanges changes{};
    unsigned mask = 0;
    if (move) {
        changes.x = x;
        changes.y = y;
        mask |= CWX | CWY;
    }
    if (size) {
        changes.width = clientWidth;
        changes.height = clientHeight;
        mask |= CWWidth | CWHeight;
    }
    if (topLevel)
        pinPosition(display, window);
    XConfigureWindow(display, window, mask, &changes);
    if (!movedByManager(display, window, topLevel)) {
        XSync(display, False);
        return;
    }
    RECT now{};
    waitFor(display, [&] {
        return outerRect(display, window, &now) &&
               sameGeometry(now, x, y, std::max(width, 1), std::max(height, 1), move, size);
    });
}

} // namespace wstate

using namespace wstate;

BOOL GetWindowRect(HWND window, RECT* rect) {
    Display* display = x11Display();
    if (rect == nullptr || display == nullptr)
        return FALSE;
    return outerRect(display, xidFromHwnd(window), rect) ? TRUE : FALSE;
}

BOOL GetClientRect(HWND window, RECT* rect) {
    Display* display = x11Display();
    POINT origin{};
    SIZE client{};
    if (rect == nullptr || !liveGeometry(display, xidFromHwnd(window), &origin, &client))
        return FALSE;
    *rect = {0, 0, client.cx, client.cy};
    return TRUE;
}

namespace {

// Moves the point by the client area's origin on the screen: +1 from client
// to screen coordinates, -1 back.
BOOL shiftByClientOrigin(HWND window, POINT* point, int direction) {
    Display* display = x11Display();
    POINT origin{};
    if (point == nullptr || display == nullptr ||
        !clientOrigin(display, xidFromHwnd(window), &origin))
        return FALSE;
    point->x += direction * origin.x;
    point->y += direction * origin.y;
    return TRUE;
}

} // namespace

BOOL ClientToScreen(HWND window, POINT* point) {
    return shiftByClientOrigin(window, point, 1);
}

BOOL ScreenToClient(HWND window, POINT* point) {
    return shiftByClientOrigin(window, point, -1);
}

int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
    Display* display = x11Display();
    POINT fromOrigin{};
    POINT toOrigin{};
    if (display == nullptr)
        return 0;
    if ((from != nullptr && !clientOrigin(display, xidFromHwnd(from), &fromOrigin)) ||
        (to != nullptr && !clientOrigin(display, xidFromHwnd(to), &toOrigin)))
        return 0;
    const LONG dx = fromOrigin.x - toOrigin.x;
    const LONG dy = fromOrigin.y - toOrigin.y;
    for (UINT i = 0; points != nullptr && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    return static_cast<int>(MAKELPARAM(static_cast<WORD>(dx), static_cast<WORD>(dy)));
}

namespace {

// The rectangle SetWindowPos works in: the outer frame on the screen for a
// top-level window, the parent's client coordinates for a child.
bool positionRect(Display* display, Window window, RECT* rect) {
    if (isTopLevel(display, window))
        return outerRect(display, window, rect);
    POINT origin{};
    SIZE size{};
    if (!liveGeometry(display, window, &origin, &size))
        return false;
    *rect = {origin.x, origin.y, origin.x + size.cx, origin.y + size.cy};
    return true;
}

// Under a window manager a raise is a request the manager carries out later:
// done when no window of the ordinary band stacks above this one (the
// manager's stacking list, bottom to top; a window it does not list is done).
bool aboveOrdinaryWindows(Display* display, Window window) {
    const std::vector<long> stacking = cardinals(display, DefaultRootWindow(display),
                                                 atom("_NET_CLIENT_LIST_STACKING"), XA_WINDOW);
    auto at = std::find(stacking.begin(), stacking.end(), static_cast<long>(window));
    if (at == stacking.end())
        return true;
    const Atom above = atom("_NET_WM_STATE_ABOVE");
    return std::all_of(++at, stacking.end(), [&](long other) {
        return hasNetState(display, static_cast<Window>(other), above);
    });
}

void raise(Display* display, Window window) {
    XRaiseWindow(display, window);
    if (windowManagerRunning(display) && wmState(display, window) > 0)
        waitFor(display, [&] { return aboveOrdinaryWindows(display, window); });
}

void setTopmost(Display* display, HWND window, bool topmost) {
    const Window xid = xidFromHwnd(window);
    Record& state = record(window);
    const bool was = state.topmost;
    state.topmost = topmost;
    if (isTopLevel(display, xid) && windowManagerRunning(display)) {
        const Atom above = atom("_NET_WM_STATE_ABOVE");
        changeNetState(display, xid, topmost, above, None);
        if (wmState(display, xid) > 0)
            waitFor(display, [&] { return hasNetState(display, xid, above) == topmost; });
    }
    // Leaving the topmost band puts the window above the ordinary ones.
    if (topmost || was)
        raise(display, xid);
}

void applyZOrder(Display* display, HWND window, HWND insertAfter) {
    const Window xid = xidFromHwnd(window);
    if (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
        setTopmost(display, window, insertAfter == HWND_TOPMOST);
    } else if (insertAfter == HWND_TOP) {
        raise(display, xid);
    } else if (insertAfter == HWND_BOTTOM) {
        XLowerWindow(display, xid);
    } else {
        XWindowChanges changes{};
        changes.sibling = xidFromHwnd(insertAfter);
        changes.stack_mode = Below;
        x11Succeeds(display, [&] {
            XReconfigureWMWindow(display, xid, DefaultScreen(display), CWSibling | CWStackMode,
                                 &changes);
        });
    }
    XSync(display, False);
}

// A child of the program goes exactly where it is asked, with no window
// manager in between: the one round trip that carries out the move also
// tells whether the window still lives, and the new geometry needs no asking
// back. The protocol's limits are applied first, so what is reported is what
// the server holds.
bool moveProgramChild(Display* display, HWND window, int x, int y, int width, int height) {
    XWindowChanges changes{};
    changes.x = std::clamp(x, -32768, 32767);
    changes.y = std::clamp(y, -32768, 32767);
    changes.width = std::clamp(width, 1, 32767);
    changes.height = std::clamp(height, 1, 32767);
    const unsigned mask = CWX | CWY | CWWidth | CWHeight;
    if (!x11Succeeds(display,
                     [&] { XConfigureWindow(display, xidFromHwnd(window), mask, &changes); }))
        return false;
    reportKnownGeometry(window, POINT{changes.x, changes.y}, SIZE{changes.width, changes.height});
    return true;
}

} // namespace

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    Display* display = x11Display();
    const Window xid = xidFromHwnd(window);
    const bool move = (flags & SWP_NOMOVE) == 0;
    const bool size = (flags & SWP_NOSIZE) == 0;
    const UINT beyondGeometry = SWP_HIDEWINDOW | SWP_SHOWWINDOW;
    if (display != nullptr && move && size && (flags & SWP_NOZORDER) != 0 &&
        (flags & beyondGeometry) == 0 && isProgramChild(window))
        return moveProgramChild(display, window, x, y, cx, cy) ? TRUE : FALSE;
    RECT now{};
    if (display == nullptr || !positionRect(display, xid, &now))
        return FALSE;
    if (move || size) {
        setOuterGeometry(display, xid, move ? x : now.left, move ? y : now.top,
                         size ? cx : now.right - now.left, size ? cy : now.bottom - now.top, move,
                         size);
    }
    if ((flags & SWP_NOZORDER) == 0)
        applyZOrder(display, window, insertAfter);
    if ((flags & SWP_HIDEWINDOW) != 0)
        ShowWindow(window, SW_HIDE);
    else if ((flags & SWP_SHOWWINDOW) != 0)
        ShowWindow(window, (flags & SWP_NOACTIVATE) != 0 ? SW_SHOWNA : SW_SHOW);
    trackNormal(display, window);
    reportGeometry(window);
    return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
    const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW);
    return SetWindowPos(window, nullptr, x, y, width, height, flags);
}
