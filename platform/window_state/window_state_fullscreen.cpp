// Full screen: a borderless top-level window of the program over the whole
// primary screen. Under a window manager it also carries
// _NET_WM_STATE_FULLSCREEN, since only then does the manager show it above
// panels and docks and let it cover their struts.
#include "platform/window.h"
#include "platform/window_state/WindowState.h"

namespace wstate {
namespace {

bool borderless(HWND window) {
    const LONG style = static_cast<LONG>(GetWindowLongPtrW(window, GWL_STYLE));
    return (style & WS_CAPTION) != WS_CAPTION && (style & WS_THICKFRAME) == 0;
}

bool isScreen(Display* display, const RECT& rect) {
    const RECT screen = primaryScreenRect(display);
    return rect.left == screen.left && rect.top == screen.top && rect.right == screen.right &&
           rect.bottom == screen.bottom;
}

bool managedNow(Display* display, Window window) {
    return windowManagerRunning(display) && wmState(display, window) > 0;
}

bool atScreen(Display* display, Window window) {
    RECT now{};
    return outerRect(display, window, &now) && isScreen(display, now);
}

// Puts the mark on or takes it off. A managed window is done when the
// manager reports the state and has moved it: over the screen on entering,
// back where it was before on leaving (which the caller's own geometry then
// replaces). The manager drops the state before it gives back the frame, and
// the frame must be settled before a caller compares frames.
void mark(Display* display, Window window, bool on) {
    const Atom fullScreen = atom("_NET_WM_STATE_FULLSCREEN");
    changeNetState(display, window, on, fullScreen, None);
    if (!managedNow(display, window)) {
        XSync(display, False);
        return;
    }
    waitFor(display, [&] {
        return hasNetState(display, window, fullScreen) == on && atScreen(display, window) == on;
    });
}

} // namespace

bool placeFullScreen(Display* display, Window window, int x, int y, int width, int height) {
    const HWND handle = hwndFromXid(window);
    Record* state = findRecord(handle);
    if (state == nullptr || !isTopLevel(display, window))
        return false;
    const bool wanted = borderless(handle) && isScreen(display, RECT{x, y, x + width, y + height});
    if (wanted != state->fullScreen) {
        state->fullScreen = wanted;
        if (windowManagerRunning(display))
            mark(display, window, wanted);
    }
    return wanted && managedNow(display, window);
}

void leaveFullScreen(Display* display, HWND window) {
    Record* state = findRecord(window);
    if (state == nullptr || !state->fullScreen)
        return;
    state->fullScreen = false;
    if (windowManagerRunning(display))
        mark(display, xidFromHwnd(window), false);
}

} // namespace wstate
