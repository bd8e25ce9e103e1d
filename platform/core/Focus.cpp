// Keyboard focus: the window that key messages go to.
#include "platform/core/Focus.h"

#include "platform/core/WindowTable.h"
#include "platform/core/X11Connection.h"

namespace {
// The one logical focus, or null when no window has it; GetFocus returns it as it stands, without
// asking the X server.
HWND focusWindow = nullptr;
}

void focusLostWith(HWND window) {
    // IsChild covers focus held by a descendant of the window being destroyed; the window itself
    // is checked by the equality test.
    if (focusWindow != nullptr && (focusWindow == window || IsChild(window, focusWindow)))
        focusWindow = nullptr;
}

// Logical focus change with the messages Windows sends, without touching X.
HWND moveFocus(HWND window) {
    const HWND old = focusWindow;
    if (old == window)
        return old;
    focusWindow = window;
    if (old != nullptr)
        callWindowProcedure(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
    // The focus is set before WM_KILLFOCUS, so if the old window's procedure moves it elsewhere,
    // focusWindow no longer equals window and WM_SETFOCUS is skipped.
    if (window != nullptr && focusWindow == window)
        callWindowProcedure(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    return old;
}

HWND SetFocus(HWND window) {
    if (window != nullptr) {
        const WindowRecord* record = findWindow(window);
        // An unknown, disabled or dying window cannot take focus: null is returned and nothing
        // changes.
        if (record == nullptr || record->destroying || !IsWindowEnabled(window))
            return nullptr;
        if (Display* display = x11Display())
            x11Succeeds(display, [&] {
                // X gets the focus on the top-level window; which child receives keys is decided
                // by focusWindow alone. SetFocus(nullptr) skips X and only clears the logical
                // focus.
                XSetInputFocus(display, xidFromHwnd(topLevelOf(window)), RevertToParent,
                               CurrentTime);
            });
    }
    return moveFocus(window);
}

HWND GetFocus() {
    return focusWindow;
}
