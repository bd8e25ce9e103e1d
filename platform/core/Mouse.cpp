// X11 pointer events into mouse messages, and the mouse capture.
#include "platform/core/Mouse.h"

#include "platform/core/Cursor.h"
#include "platform/core/EventTranslator.h"
#include "platform/core/MessageQueue.h"
#include "platform/core/WindowTable.h"
#include "platform/core/X11Connection.h"
#include "platform/input.h"

#include <cstdlib>

namespace {

// The window holding the mouse capture, or null. While it is set, targetFor sends every button and
// motion message to it, and motion skips the WM_SETCURSOR step.
HWND captureWindow = nullptr;

// The previous press that did not complete a double-click, in root coordinates. isDoubleClick
// compares the next press with it and clears it after a double-click, so a third quick press
// starts a new pair.
struct LastClick {
    HWND window = nullptr;
    unsigned button = 0;
    Time time = 0;
    int x = 0, y = 0;
} lastClick;

// kDoubleClickMs is in X server milliseconds; kDoubleClickDistance is in pixels on each axis
// separately.
constexpr Time kDoubleClickMs = 500;
constexpr int kDoubleClickDistance = 4;

// X numbers the right button 3 and the middle one 2, hence Button3Mask to MK_RBUTTON and
// Button2Mask to MK_MBUTTON.
WPARAM mouseFlags(unsigned state) {
    WPARAM flags = 0;
    if (state & Button1Mask)
        flags |= MK_LBUTTON;
    if (state & Button3Mask)
        flags |= MK_RBUTTON;
    if (state & Button2Mask)
        flags |= MK_MBUTTON;
    if (state & ShiftMask)
        flags |= MK_SHIFT;
    if (state & ControlMask)
        flags |= MK_CONTROL;
    return flags;
}

// Gives 0 for any button but the first three, so the state adjustment in translateButtonEvent
// leaves the state unchanged for them.
unsigned buttonMask(unsigned button) {
    return button == Button1   ? Button1Mask
           : button == Button2 ? Button2Mask
           : button == Button3 ? Button3Mask
                               : 0;
}

// The window that gets the message and the point in its client coordinates.
HWND targetFor(Display* display, Window reported, int rootX, int rootY, POINT* client) {
    // The capture window wins over the window X reported. Without capture, inputTarget drops
    // events for disabled or dying windows.
    HWND target = captureWindow != nullptr ? captureWindow : inputTarget(hwndFromXid(reported));
    if (target == nullptr)
        return nullptr;
    Window childReturn;
    int x = 0, y = 0;
    // Translating from the root into the target's X window turns screen coordinates into the
    // target's client coordinates.
    XTranslateCoordinates(display, DefaultRootWindow(display), xidFromHwnd(target), rootX, rootY,
                          &x, &y, &childReturn);
    *client = POINT{x, y};
    return target;
}

// Example: a press at time 1000 at (100,100) and a press of the same button on the same window at
// 1300 at (103,98) is a double-click, because 300 ≤ 500 and 3 and 2 are both ≤ 4. The class still
// needs CS_DBLCLKS. Time is unsigned, so an earlier time stamp wraps to a huge gap and never
// matches.
bool isDoubleClick(HWND window, const XButtonEvent& event) {
    const WindowRecord* record = findWindow(window);
    const bool wanted = record && (record->windowClass->info.style & CS_DBLCLKS) != 0;
    const bool again = lastClick.window == window && lastClick.button == event.button &&
                       event.time - lastClick.time <= kDoubleClickMs &&
                       std::abs(event.x_root - lastClick.x) <= kDoubleClickDistance &&
                       std::abs(event.y_root - lastClick.y) <= kDoubleClickDistance;
    if (wanted && again) {
        lastClick = {};
        return true;
    }
    // The press is recorded even when the class lacks CS_DBLCLKS, and it replaces any earlier one.
    lastClick = {window, event.button, event.time, event.x_root, event.y_root};
    return false;
}

// This relies on the up message being down + 1 and the double-click message being down + 2
// (WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK). Any button other than 1 or 3 maps to the
// middle-button messages.
UINT buttonMessage(unsigned button, bool down, bool doubleClick) {
    const UINT base = button == Button1   ? WM_LBUTTONDOWN
                      : button == Button3 ? WM_RBUTTONDOWN
                                          : WM_MBUTTONDOWN;
    return down ? (doubleClick ? base + 2 : base) : base + 1;
}

// lParam packs the client x and y as 16-bit words, so negative coordinates keep their
// two's-complement low word. The message's pt gets the screen position.
void postMouse(HWND window, UINT message, WPARAM flags, POINT client, int rootX, int rootY) {
    enqueueMessage(MSG{window, message, flags,
                       MAKELPARAM(static_cast<WORD>(client.x), static_cast<WORD>(client.y)),
                       messageTime(), POINT{rootX, rootY}});
}

// The wheel goes to the focus window when there is one, else to the reported window, and capture
// is ignored. Unlike button messages, its lParam carries screen coordinates. Button 4 gives
// +WHEEL_DELTA, button 5 gives -WHEEL_DELTA.
void translateWheel(XButtonEvent& event) {
    const HWND focus = GetFocus();
    const HWND target = inputTarget(focus != nullptr ? focus : hwndFromXid(event.window));
    if (target == nullptr)
        return;
    const short delta = event.button == Button4 ? WHEEL_DELTA : -WHEEL_DELTA;
    const WPARAM wParam =
        MAKEWPARAM(static_cast<WORD>(mouseFlags(event.state)), static_cast<WORD>(delta));
    enqueueMessage(MSG{target, WM_MOUSEWHEEL, wParam,
                       MAKELPARAM(static_cast<WORD>(event.x_root), static_cast<WORD>(event.y_root)),
                       messageTime(), POINT{event.x_root, event.y_root}});
}

} // namespace

// Walks up through WS_CHILD parents and stops after the first window without WS_CHILD, so a
// disabled owner of a top-level window does not block it.
HWND inputTarget(HWND reported) {
    const WindowRecord* record = findWindow(reported);
    if (record == nullptr || record->destroying)
        return nullptr;
    for (const WindowRecord* r = record; r != nullptr; r = findWindow(r->parent)) {
        if ((r->style & WS_DISABLED) != 0)
            return nullptr;
        if ((r->style & WS_CHILD) == 0)
            break;
    }
    return reported;
}

void translateButtonEvent(XButtonEvent& event) {
    // X reports each wheel notch as a press and release of button 4 or 5, so only the press is
    // turned into a message.
    if (event.button == Button4 || event.button == Button5) {
        if (event.type == ButtonPress)
            translateWheel(event);
        return;
    }
    if (event.button > Button3)
        return;
    POINT client;
    const HWND target = targetFor(event.display, event.window, event.x_root, event.y_root, &client);
    if (target == nullptr)
        return;
    const bool down = event.type == ButtonPress;
    // X gives the state from before the event, so a press adds its button and a release removes
    // it. The flags then describe the state after the event.
    const unsigned state =
        down ? (event.state | buttonMask(event.button)) : (event.state & ~buttonMask(event.button));
    // Only presses go through isDoubleClick; releases leave lastClick alone.
    const bool doubleClick = down && isDoubleClick(target, event);
    postMouse(target, buttonMessage(event.button, down, doubleClick), mouseFlags(state), client,
              event.x_root, event.y_root);
}

void translateMotionEvent(XMotionEvent& event) {
    POINT client;
    const HWND target = targetFor(event.display, event.window, event.x_root, event.y_root, &client);
    if (target == nullptr)
        return;
    // WM_SETCURSOR is sent synchronously before WM_MOUSEMOVE is queued, so the cursor changes
    // before the move is handled.
    if (captureWindow == nullptr) {
        notePointerWindow(target);
        callWindowProcedure(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target),
                            MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    }
    postMouse(target, WM_MOUSEMOVE, mouseFlags(event.state), client, event.x_root, event.y_root);
}

// Only EnterNotify matters here; LeaveNotify events are ignored.
void noteCrossingEvent(XCrossingEvent& event) {
    const HWND window = hwndFromXid(event.window);
    if (event.type == EnterNotify && inputTarget(window) != nullptr) {
        notePointerWindow(window);
        if (captureWindow == nullptr)
            callWindowProcedure(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window),
                                MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    }
}

// An unknown window leaves the capture unchanged and returns null. The grab uses owner_events
// False, so X reports every pointer event to the capture window.
HWND SetCapture(HWND window) {
    if (findWindow(window) == nullptr)
        return nullptr;
    const HWND previous = captureWindow;
    captureWindow = window;
    if (Display* display = x11Display())
        XGrabPointer(display, xidFromHwnd(window), False,
                     ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                     GrabModeAsync, None, None, CurrentTime);
    // WM_CAPTURECHANGED goes to the previous holder after the switch, with the new window in
    // lParam. Capturing the same window again sends nothing.
    if (previous != nullptr && previous != window)
        callWindowProcedure(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
    return previous;
}

// Returns TRUE even without a capture. The capture is cleared before WM_CAPTURECHANGED is sent, so
// GetCapture already reports null inside that handler.
BOOL ReleaseCapture() {
    const HWND previous = captureWindow;
    if (previous == nullptr)
        return TRUE;
    captureWindow = nullptr;
    if (Display* display = x11Display()) {
        // The flush sends the ungrab to the server at once, without waiting for the next request.
        XUngrabPointer(display, CurrentTime);
        XFlush(display);
    }
    callWindowProcedure(previous, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture() {
    return captureWindow;
}

// Also releases when the capture is held by a descendant of the window being destroyed.
void captureLostWith(HWND window) {
    if (captureWindow != nullptr && (captureWindow == window || IsChild(window, captureWindow)))
        ReleaseCapture();
}

// Reports root-window coordinates, which are the screen coordinates here.
BOOL GetCursorPos(POINT* point) {
    Display* display = x11Display();
    if (display == nullptr || point == nullptr)
        return FALSE;
    Window root, child;
    int rootX, rootY, x, y;
    unsigned mask;
    if (!XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &x, &y,
                       &mask))
        return FALSE;
    *point = POINT{rootX, rootY};
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    Display* display = x11Display();
    if (display == nullptr)
        return FALSE;
    // A None source window makes the warp unconditional, to x and y on the root window.
    XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, x, y);
    XFlush(display);
    return TRUE;
}
