// MessageBoxW: a window of its own class that draws its icon, text and OK
// button, run in a nested loop while its owner is disabled.
#include "platform/core/WindowTable.h"
#include "platform/gdi.h"
#include "platform/input.h"
#include "platform/messagebox.h"
#include "platform/modal/Modal.h"
#include "platform/paint.h"
#include "platform/window_state.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr LPCWSTR kClassName = u"QuorvidMessageBox";
constexpr COLORREF kBackground = RGB(240, 240, 240);
constexpr int kMargin = 16;
constexpr int kGap = 12;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 26;
constexpr int kMinimumWidth = 220;

// Lives on MessageBoxW's stack. The window reaches it through its record's userData, which is
// cleared before the window is destroyed.
struct BoxState {
    std::u16string text;
    UINT icon = 0;
    HFONT font = nullptr;
    RECT iconRect{};
    RECT textRect{};
    RECT buttonRect{};
    SIZE client{};
    bool pressed = false;
    bool activated = false;
    bool done = false;
};

// Boxes currently running their modal loop, with the innermost last.
std::vector<HWND> openBoxes;

// Null for windows of other classes and for a box whose userData has been cleared, so boxProcedure
// then falls back to DefWindowProcW.
BoxState* stateOf(HWND window) {
    const WindowRecord* record = findWindow(window);
    if (record == nullptr || record->windowClass == nullptr ||
        record->windowClass->name != kClassName)
        return nullptr;
    return reinterpret_cast<BoxState*>(record->userData);
}

// Measures in a memory DC with DT_CALCRECT, which sets the rectangle's size and draws nothing.
SIZE measureText(HFONT font, const std::u16string& text) {
    RECT rect{0, 0, 0, 0};
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, font);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect,
              DT_CALCRECT | DT_NOPREFIX | DT_LEFT);
    DeleteDC(dc);
    return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

// Computes every rectangle and the client size once, before the window exists. Example without an
// icon: 150 by 20 text starts at 16, and the width is max(182, 112, 220) = 220. The button then
// spans 70..150 by 48..74, and the client is 220 by 86.
void layOut(BoxState& box) {
    const SIZE text = measureText(box.font, box.text);
    const bool hasIcon = (box.icon & MB_ICONMASK) != 0;
    const int iconSize = hasIcon ? kMessageBoxIconSize : 0;
    const int textLeft = kMargin + (hasIcon ? iconSize + kGap : 0);
    const int bodyHeight = std::max<int>(iconSize, text.cy);
    box.iconRect = RECT{kMargin, kMargin, kMargin + iconSize, kMargin + iconSize};
    // The text is centred vertically against the icon when the icon is the taller of the two.
    const int textTop = kMargin + (bodyHeight - text.cy) / 2;
    box.textRect = RECT{textLeft, textTop, textLeft + text.cx, textTop + text.cy};
    const int width = std::max({textLeft + static_cast<int>(text.cx) + kMargin,
                                kButtonWidth + 2 * kMargin, kMinimumWidth});
    const int buttonTop = kMargin + bodyHeight + kGap;
    const int buttonLeft = (width - kButtonWidth) / 2;
    box.buttonRect =
        RECT{buttonLeft, buttonTop, buttonLeft + kButtonWidth, buttonTop + kButtonHeight};
    box.client = SIZE{width, buttonTop + kButtonHeight + kGap};
}

void fill(HDC dc, const RECT& rect, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

// A top-down 32-bit DIB, from the negative height, so row 0 is the top row, as drawMessageBoxIcon
// writes it.
void drawIcon(HDC dc, const BoxState& box) {
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER),
                      kMessageBoxIconSize,
                      -kMessageBoxIconSize,
                      1,
                      32,
                      BI_RGB,
                      0,
                      0,
                      0,
                      0,
                      0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC memory = CreateCompatibleDC(dc);
    // Nothing is copied when there is no icon, because drawMessageBoxIcon then returns false.
    if (bitmap != nullptr && drawMessageBoxIcon(box.icon, kBackground, static_cast<DWORD*>(bits))) {
        SelectObject(memory, bitmap);
        BitBlt(dc, box.iconRect.left, box.iconRect.top, kMessageBoxIconSize, kMessageBoxIconSize,
               memory, 0, 0, SRCCOPY);
    }
    DeleteDC(memory);
    DeleteObject(bitmap);
}

void drawButton(HDC dc, const BoxState& box) {
    // The one button is the default one: a blue frame, darker when pressed.
    RECT rect = box.buttonRect;
    fill(dc, rect, RGB(0, 120, 215));
    rect = RECT{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
    fill(dc, rect, box.pressed ? RGB(204, 228, 247) : RGB(225, 225, 225));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    DrawTextW(dc, u"OK", 2, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void paintBox(HWND window, BoxState& box) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    if (dc == nullptr)
        return;
    // The whole client area is filled here, which is why WM_ERASEBKGND does nothing.
    fill(dc, RECT{0, 0, box.client.cx, box.client.cy}, kBackground);
    drawIcon(dc, box);
    SelectObject(dc, box.font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    RECT text = box.textRect;
    DrawTextW(dc, box.text.c_str(), static_cast<int>(box.text.size()), &text,
              DT_LEFT | DT_NOPREFIX | DT_NOCLIP);
    drawButton(dc, box);
    EndPaint(window, &paint);
}

bool inside(const RECT& rect, LPARAM lParam) {
    return PtInRect(&rect, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) != FALSE;
}

LRESULT handleMouse(HWND window, BoxState& box, UINT message, LPARAM lParam) {
    // A press starts only on the button and captures the mouse, so the release arrives even
    // outside the window. The box is done only when the release is also on the button.
    if (message == WM_LBUTTONDOWN && inside(box.buttonRect, lParam)) {
        box.pressed = true;
        SetCapture(window);
    } else if (message == WM_LBUTTONUP && box.pressed) {
        box.pressed = false;
        ReleaseCapture();
        box.done = inside(box.buttonRect, lParam);
    }
    // The button is repainted after every mouse message so that its pressed shade follows the
    // state.
    InvalidateRect(window, &box.buttonRect, FALSE);
    return 0;
}

LRESULT boxProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    BoxState* box = stateOf(window);
    if (box == nullptr)
        return DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
    case WM_PAINT:
        paintBox(window, *box);
        if (!box->activated) // mapped now, so the X focus can move here
            box->activated = SetForegroundWindow(window) != FALSE;
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_KEYDOWN:
        // Enter, Escape and Space all end the box, the same as clicking OK.
        if (wParam == VK_RETURN || wParam == VK_ESCAPE || wParam == VK_SPACE)
            box->done = true;
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
        return handleMouse(window, *box, message, lParam);
    case WM_CAPTURECHANGED:
        // Losing capture cancels a press, so a later release no longer counts.
        box->pressed = false;
        return 0;
    case WM_CLOSE:
        // Closing only ends the loop; MessageBoxW destroys the window afterwards.
        box->done = true;
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

void registerBoxClass() {
    if (const WindowClass* known = findClass(kClassName); known != nullptr && known->builtIn)
        return;
    registerBuiltInClass(builtInClassRecord(kClassName, boxProcedure));
}

HWND createBox(HWND owner, LPCWSTR caption, BoxState& box) {
    registerBoxClass();
    const POINT at = centredPosition(owner, box.client.cx, box.client.cy);
    const HWND window =
        CreateWindowExW(WS_EX_DLGMODALFRAME, kClassName, caption != nullptr ? caption : u"Error",
                        WS_POPUP | WS_CAPTION | WS_SYSMENU, at.x, at.y, box.client.cx,
                        box.client.cy, owner, nullptr, nullptr, nullptr);
    // The state is attached after creation, so messages sent during CreateWindowExW find no state
    // and go to DefWindowProcW.
    if (WindowRecord* record = findWindow(window))
        record->userData = reinterpret_cast<LONG_PTR>(&box);
    return window;
}

bool boxDone(void* context) {
    // The context is the address of MessageBoxW's window variable.
    const HWND window = *static_cast<HWND*>(context);
    const BoxState* box = stateOf(window);
    // Also ends the loop when the box's state is gone.
    return box == nullptr || box->done;
}

} // namespace

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    BoxState box;
    box.text = text != nullptr ? text : u"";
    box.icon = type & MB_ICONMASK;
    // The font is owned here and deleted on both return paths.
    box.font = createMessageFont();
    layOut(box);
    // Ownership, centring and the modal state all use modalOwnerOf(owner) rather than owner
    // itself.
    const HWND topOwner = modalOwnerOf(owner);
    HWND window = createBox(topOwner, caption, box);
    if (window == nullptr) {
        DeleteObject(box.font);
        return 0;
    }
    markAsDialogOf(window, topOwner);
    openBoxes.push_back(window);
    ModalOwner modal(topOwner);
    ShowWindow(window, SW_SHOW);
    SetFocus(window);
    runNestedLoopWith(boxDone, &window, -1);
    std::erase(openBoxes, window);
    modal.restore();
    // userData is cleared before destruction, so the box's messages during DestroyWindow no longer
    // reach the stack BoxState.
    if (WindowRecord* record = findWindow(window))
        record->userData = 0;
    DestroyWindow(window);
    DeleteObject(box.font);
    // Always IDOK, since the box has only the OK button whatever type asks for; 0 is returned only
    // when the window could not be made.
    return IDOK;
}

HWND openMessageBoxWindow() {
    // The newest open box, or null when none is in its loop.
    return openBoxes.empty() ? nullptr : openBoxes.back();
}

// Copies the button rectangle in client coordinates. Returns FALSE for windows that are not live
// boxes and for a null rect.
BOOL messageBoxButtonRect(HWND box, RECT* rect) {
    const BoxState* state = stateOf(box);
    if (state == nullptr || rect == nullptr)
        return FALSE;
    *rect = state->buttonRect;
    return TRUE;
}
