// The state the layer keeps per window, the hooks from the window records,
// and the WM_MOVE / WM_SIZE reports.
#include "platform/window.h"
#include "platform/window_state.h"
#include "platform/window_state/WindowState.h"
#include "platform/window_state/WindowStateHooks.h"

#include <X11/Xutil.h>

namespace wstate {
namespace {

// Set while the layer updates a window's style itself, so the style hook
// does not act on the layer's own change.
bool syncingStyle = false;

} // namespace

Record& record(HWND window) {
    return areaStateOrBlank<Record>(window, &WindowRecord::placement);
}

Record* findRecord(HWND window) {
    return existingAreaState<Record>(window, &WindowRecord::placement);
}

bool programWindow(HWND window) {
    return findWindow(window) != nullptr;
}

void reportGeometry(HWND window) {
    Display* display = x11Display();
    POINT origin{};
    SIZE client{};
    if (!programWindow(window) || !liveGeometry(display, xidFromHwnd(window), &origin, &client))
        return;
    if (isTopLevel(display, xidFromHwnd(window)))
        clientOrigin(display, xidFromHwnd(window), &origin);
    reportKnownGeometry(window, origin, client);
}

void reportKnownGeometry(HWND window, POINT origin, SIZE client) {
    if (!programWindow(window))
        return;
    const WPARAM kind = IsIconic(window)   ? SIZE_MINIMIZED
                        : IsZoomed(window) ? SIZE_MAXIMIZED
                                           : SIZE_RESTORED;
    if (kind == SIZE_MINIMIZED)
        client = SIZE{0, 0};
    Record& state = record(window);
    const bool moved =
        !state.reported || origin.x != state.lastOrigin.x || origin.y != state.lastOrigin.y;
    const bool sized = !state.reported || kind != state.lastState ||
                       client.cx != state.lastClient.cx || client.cy != state.lastClient.cy;
    state.reported = true;
    state.lastState = kind;
    state.lastClient = client;
    state.lastOrigin = origin;
    if (moved && kind != SIZE_MINIMIZED)
        SendMessageW(window, WM_MOVE, 0,
                     MAKELPARAM(static_cast<WORD>(origin.x), static_cast<WORD>(origin.y)));
    if (sized)
        SendMessageW(window, WM_SIZE, kind,
                     MAKELPARAM(static_cast<WORD>(client.cx), static_cast<WORD>(client.cy)));
}

namespace {

constexpr long kMwmHintsDecorations = 1L << 1;
constexpr long kMwmDecorAll = 1L << 0;
constexpr long kMwmDecorBorder = 1L << 1;
constexpr long kMwmDecorResize = 1L << 2;

long decorationsFor(LONG style) {
    if ((style & WS_CAPTION) == WS_CAPTION)
        return kMwmDecorAll;
    if ((style & WS_THICKFRAME) != 0)
        return kMwmDecorBorder | kMwmDecorResize;
    return 0;
}

bool framed(const Extents& frame) {
    return frame.left + frame.right + frame.top + frame.bottom > 0;
}

void applyDecorations(Display* display, HWND window, LONG style) {
    const Window xid = xidFromHwnd(window);
    const long decorations = decorationsFor(style);
    const long hints[5] = {kMwmHintsDecorations, 0, decorations, 0, 0};
    const Atom motif = atom("_MOTIF_WM_HINTS");
    const bool waitForManager = windowManagerRunning(display) && wmState(display, xid) > 0;
    // The frame as it was before the hints change: the manager may read the
    // hints while the layer is still asking for the frame.
    const Extents before = waitForManager ? frameExtents(display, xid) : Extents{};
    XChangeProperty(display, xid, motif, motif, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(hints), 5);
    if (waitForManager) {
        // Undecorated windows may keep a thin border.
        waitFor(display, [&] {
            const Extents now = frameExtents(display, xid);
            return decorations != 0 ? framed(now) && now.top > before.top
                                    : now.top < before.top || !framed(before);
        });
    } else if (windowManagerRunning(display)) {
        XDeleteProperty(display, xid, atom("_NET_FRAME_EXTENTS"));
        record(window).haveFrame = false;
        frameExtents(display, xid); // asks the manager again
    }
}

} // namespace
} // namespace wstate

using namespace wstate;

void windowCreated(HWND window) {
    Display* display = x11Display();
    const Window xid = xidFromHwnd(window);
    XWindowAttributes attributes;
    if (!liveAttributes(display, xid, &attributes))
        return;
    record(window) = Record{};
    const LONG style = static_cast<LONG>(GetWindowLongPtrW(window, GWL_STYLE));
    if ((style & WS_CHILD) != 0)
        return;
    describeClient(display, xid);
    applyDecorations(display, window, style);
    if ((GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0)
        changeNetState(display, xid, true, atom("_NET_WM_STATE_ABOVE"), None);
    trackNormal(display, window);
}

void applyStyleChange(HWND window, bool isExtended, LONG oldStyle, LONG newStyle) {
    Display* display = x11Display();
    const Window xid = xidFromHwnd(window);
    if (syncingStyle || display == nullptr || !isTopLevel(display, xid))
        return;
    syncingStyle = true;
    const LONG changed = oldStyle ^ newStyle;
    // A full-screen window has no frame for the manager to give back.
    if (!isExtended && (newStyle & changed & (WS_CAPTION | WS_THICKFRAME)) != 0)
        leaveFullScreen(display, window);
    if (!isExtended && (changed & (WS_CAPTION | WS_THICKFRAME)) != 0)
        applyDecorations(display, window, newStyle);
    // Layered and composited windows draw as ordinary ones here.
    const bool topmost = (newStyle & WS_EX_TOPMOST) != 0;
    if (isExtended && (changed & WS_EX_TOPMOST) != 0 && record(window).topmost != topmost)
        SetWindowPos(window, topmost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    syncingStyle = false;
}

void applyTitle(HWND window, const std::u16string& title) {
    setWindowTitle(window, title);
}

void windowGeometryChanged(HWND window, int, int, int, int) {
    Display* display = x11Display();
    if (display == nullptr)
        return;
    trackNormal(display, window);
    reportGeometry(window);
}

void windowMapping(HWND window) {
    if (Display* display = x11Display())
        announceStartup(display, window);
}

void windowDestroying(HWND window) {
    if (WindowRecord* destroyed = findWindow(window))
        destroyed->placement.reset();
}

// A maximise, minimise or restore done by the window manager shows only as a
// change of _NET_WM_STATE or WM_STATE: report the window's new state. The
// first of the program's top-level windows to be mapped ends its launch.
bool windowStateX11Event(const XEvent& event) {
    if (event.xany.display != currentX11Display())
        return false;
    noteStartupEvent(event);
    if (event.type != PropertyNotify)
        return false;
    const Atom property = event.xproperty.atom;
    if (property != atom("_NET_WM_STATE") && property != atom("WM_STATE"))
        return false;
    const HWND window = hwndFromXid(event.xproperty.window);
    if (findRecord(window) != nullptr)
        windowGeometryChanged(window, 0, 0, 0, 0);
    return false; // others may want the event too
}
