// The "BUTTON" class: plain and owner-drawn push buttons. A press holds the
// mouse capture; the button shows itself selected while the pointer is over
// it and clicks when released there.
#include "platform/controls.h"
#include "platform/controls/Controls.h"
#include "platform/core/WindowTable.h"
#include "platform/gdi.h"
#include "platform/input.h"
#include "platform/paint.h"
#include "platform/window.h"
#include "platform/window_state.h"

#include <string>

namespace {

// Per-button state kept in the window record's control slot. Mouse and space-bar presses are
// tracked apart so that each releases only its own press; both paths set selected, which is what
// the button draws from.
struct ButtonState : AreaState {
    bool tracking = false; // the left button went down here and is still down
    bool keyDown = false;  // pressed with the space bar
    bool selected = false; // drawn pushed in
};

// The button's state; a window that is gone gets a blank one that nothing
// keeps.
ButtonState& stateOf(HWND window) {
    return areaStateOrBlank<ButtonState>(window, &WindowRecord::control);
}

LONG styleOf(HWND window) {
    return static_cast<LONG>(GetWindowLongPtrW(window, GWL_STYLE));
}

// Builds the ODS_* bits used by both drawing paths: selected from the state, disabled from the
// window, and focus when the button holds the keyboard focus.
UINT itemState(HWND window) {
    UINT state = 0;
    if (stateOf(window).selected)
        state |= ODS_SELECTED;
    if (!IsWindowEnabled(window))
        state |= ODS_DISABLED;
    if (GetFocus() == window)
        state |= ODS_FOCUS;
    return state;
}

// The DRAWITEMSTRUCT lives on this stack frame, so the parent may use it only during the send;
// itemID and itemData stay zero.
void drawOwner(HWND window, HDC dc, UINT action) {
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_BUTTON;
    item.CtlID = static_cast<UINT>(GetDlgCtrlID(window));
    item.itemAction = action;
    item.itemState = itemState(window);
    item.hwndItem = window;
    item.hDC = dc;
    GetClientRect(window, &item.rcItem);
    SendMessageW(GetParent(window), WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
}

// Fills the face (darker while pushed) and frames it, two pixels thick for BS_DEFPUSHBUTTON and
// one otherwise; the text is drawn centred on one line, grey when disabled.
void drawPlain(HWND window, HDC dc) {
    RECT client{};
    GetClientRect(window, &client);
    const UINT state = itemState(window);
    const bool pushed = (state & ODS_SELECTED) != 0;
    fillSolid(dc, client, pushed ? kButtonPressedFace : kButtonFace);
    const bool isDefault = (styleOf(window) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
    drawFrame(dc, client, kButtonFrame, isDefault ? 2 : 1);
    const int length = GetWindowTextLengthW(window);
    // One extra element for the terminator that GetWindowTextW writes; an empty title gives a
    // one-element buffer and draws no text.
    std::u16string text(static_cast<size_t>(length) + 1, u'\0');
    GetWindowTextW(window, text.data(), length + 1);
    // Pushed text moves one pixel right and down, e.g. client {0,0,80,24} becomes {1,1,81,25}.
    if (pushed)
        client = {client.left + 1, client.top + 1, client.right + 1, client.bottom + 1};
    const HGDIOBJ oldFont = SelectObject(dc, controlFont(window));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, (state & ODS_DISABLED) != 0 ? kGrayText : RGB(0, 0, 0));
    DrawTextW(dc, text.c_str(), -1, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (oldFont != nullptr)
        SelectObject(dc, oldFont);
}

// Only the low four style bits decide: BS_OWNERDRAW hands drawing to the parent, and every other
// kind is drawn as a plain push button.
void draw(HWND window, HDC dc, UINT action) {
    if ((styleOf(window) & BS_TYPEMASK) == BS_OWNERDRAW)
        drawOwner(window, dc, action);
    else
        drawPlain(window, dc);
}

LRESULT paint(HWND window) {
    PAINTSTRUCT ps;
    if (const HDC dc = BeginPaint(window, &ps)) {
        draw(window, dc, ODA_DRAWENTIRE);
        EndPaint(window, &ps);
    }
    return 0;
}

// Draws at once rather than through WM_PAINT: a press must show before the
// release that may follow it in the same batch of input.
void redrawNow(HWND window, UINT action) {
    if (const HDC dc = GetDC(window)) {
        draw(window, dc, action);
        ReleaseDC(window, dc);
    }
}

void setSelected(HWND window, bool selected) {
    ButtonState& state = stateOf(window);
    if (state.selected == selected)
        return;
    state.selected = selected;
    // The flag changes even when the window is missing or being destroyed, but it is drawn only
    // for a live window.
    if (const WindowRecord* record = findWindow(window); record && !record->destroying)
        redrawNow(window, ODA_SELECT);
}

// Last thing a handler does: the parent may destroy the button.
void notifyClicked(HWND window) {
    const int id = GetDlgCtrlID(window);
    SendMessageW(GetParent(window), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                 reinterpret_cast<LPARAM>(window));
}

bool inside(HWND window, LPARAM lParam) {
    RECT client{};
    GetClientRect(window, &client);
    return PtInRect(&client, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) != FALSE;
}

} // namespace

namespace {

// Focus first, then capture, so that later moves and the release reach this button even outside
// it; a double click acts as another press.
LRESULT buttonDown(HWND window) {
    SetFocus(window);
    SetCapture(window);
    stateOf(window).tracking = true;
    setSelected(window, true);
    return 0;
}

// While a press is tracked, the pushed look follows the pointer, so dragging out shows the button
// released and dragging back shows it pushed.
LRESULT mouseMove(HWND window, LPARAM lParam) {
    if (stateOf(window).tracking && GetCapture() == window)
        setSelected(window, inside(window, lParam));
    return 0;
}

LRESULT buttonUp(HWND window, LPARAM lParam) {
    ButtonState& state = stateOf(window);
    if (!state.tracking)
        return 0;
    // Read before any state changes: only a release inside the button counts as a click.
    const bool click = inside(window, lParam);
    state.tracking = false; // before the capture goes, so WM_CAPTURECHANGED finds nothing to undo
    ReleaseCapture();
    setSelected(window, false);
    if (click)
        notifyClicked(window);
    return 0;
}

// Drops a tracked press without clicking when the capture goes elsewhere; after buttonUp, tracking
// is already false, so this does nothing.
LRESULT captureLost(HWND window) {
    ButtonState& state = stateOf(window);
    if (state.tracking) {
        state.tracking = false;
        setSelected(window, false);
    }
    return 0;
}

// Space shows the press and clicks on release in keyUp, and is ignored while a mouse press is
// tracked; Return clicks at once, without any pushed look.
LRESULT keyDown(HWND window, WPARAM key) {
    if (key == VK_SPACE && !stateOf(window).tracking) {
        stateOf(window).keyDown = true;
        setSelected(window, true);
    } else if (key == VK_RETURN) {
        notifyClicked(window);
    }
    return 0;
}

LRESULT keyUp(HWND window, WPARAM key) {
    ButtonState& state = stateOf(window);
    // Only the release of a space press made on this button clicks.
    if (key != VK_SPACE || !state.keyDown)
        return 0;
    state.keyDown = false;
    setSelected(window, false);
    notifyClicked(window);
    return 0;
}

LRESULT focusChanged(HWND window, bool gained) {
    ButtonState& state = stateOf(window);
    // Losing focus in the middle of a space press cancels it without a click.
    if (!gained && state.keyDown) {
        state.keyDown = false;
        setSelected(window, false);
    }
    redrawNow(window, ODA_FOCUS);
    return 0;
}

// Replaces only the type bits and keeps the rest; e.g. old 0x50010000 with BS_DEFPUSHBUTTON gives
// 0x50010001. A nonzero redraw schedules a repaint.
LRESULT setStyle(HWND window, WPARAM style, LPARAM redraw) {
    const LONG old = styleOf(window);
    SetWindowLongPtrW(window, GWL_STYLE,
                      (old & ~BS_TYPEMASK) | (static_cast<LONG>(style) & BS_TYPEMASK));
    if (redraw != 0)
        InvalidateRect(window, nullptr, TRUE);
    return 0;
}

LRESULT buttonState(HWND window) {
    // BST_PUSHED while drawn pushed, with BST_FOCUS added while the button has focus.
    LRESULT result = stateOf(window).selected ? BST_PUSHED : 0;
    return GetFocus() == window ? result | BST_FOCUS : result;
}

LRESULT textOrEnableChanged(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The default handling stores the text or enabled state first; a button disabled in the middle
    // of a mouse press then drops the press and the capture without clicking.
    const LRESULT result = DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_ENABLE && wParam == FALSE && stateOf(window).tracking) {
        captureLost(window);
        // captureLost has already cleared tracking, so the WM_CAPTURECHANGED this release may
        // bring finds nothing to undo.
        if (GetCapture() == window)
            ReleaseCapture();
    }
    InvalidateRect(window, nullptr, TRUE);
    return result;
}

} // namespace

LRESULT buttonControlProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        return paint(window);
    // Nonzero with no erasing: painting draws the face itself.
    case WM_ERASEBKGND:
        return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        return buttonDown(window);
    case WM_MOUSEMOVE:
        return mouseMove(window, lParam);
    case WM_LBUTTONUP:
        return buttonUp(window, lParam);
    case WM_CAPTURECHANGED:
        return captureLost(window);
    case WM_KEYDOWN:
        return keyDown(window, wParam);
    case WM_KEYUP:
        return keyUp(window, wParam);
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        return focusChanged(window, message == WM_SETFOCUS);
    case WM_SETTEXT:
    case WM_ENABLE:
        return textOrEnableChanged(window, message, wParam, lParam);
    // A programmatic click notifies only an enabled button and shows no pushed look.
    case BM_CLICK:
        if (IsWindowEnabled(window))
            notifyClicked(window);
        return 0;
    case BM_SETSTYLE:
        return setStyle(window, wParam, lParam);
    case BM_GETSTATE:
        return buttonState(window);
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}
