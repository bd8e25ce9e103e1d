#include "platform/controls/Controls.h"
#include "platform/core/WindowTable.h"
#include "platform/core/X11Connection.h"
#include "platform/gdi.h"
#include "platform/icons.h"
#include "platform/input.h"
#include "platform/paint.h"
#include "platform/window_state.h"

#include <utility>

namespace {

HWND parentOfChild(HWND window) {
    const WindowRecord* record = findWindow(window);
    return record != nullptr && (record->style & WS_CHILD) != 0 ? record->parent : nullptr;
}

// The system colours a class brush (COLOR_* + 1) may name.
COLORREF systemColor(int index) {
    switch (index) {
    case COLOR_WINDOW:
        return RGB(255, 255, 255);
    case COLOR_WINDOWTEXT:
        return RGB(0, 0, 0);
    default:
        return RGB(240, 240, 240); // COLOR_BTNFACE and the rest of the face colours
    }
}

LRESULT eraseBackground(HWND window, HDC dc) {
    const WindowRecord* record = findWindow(window);
    HBRUSH brush = record ? record->windowClass->info.hbrBackground : nullptr;
    if (brush == nullptr || dc == nullptr)
        return 0;
    const auto value = reinterpret_cast<ULONG_PTR>(brush);
    const bool systemBrush = value <= 31;
    if (systemBrush)
        brush = CreateSolidBrush(systemColor(static_cast<int>(value) - 1));
    RECT rect{};
    GetClientRect(window, &rect);
    FillRect(dc, &rect, brush);
    if (systemBrush)
        DeleteObject(brush);
    return 1;
}

LRESULT setCursor(HWND window, WPARAM wParam, LPARAM lParam) {
    const HWND parent = parentOfChild(window);
    if (parent != nullptr && SendMessageW(parent, WM_SETCURSOR, wParam, lParam) != 0)
        return TRUE;
    const WindowRecord* record = findWindow(window);
    if (record == nullptr || record->windowClass->info.hCursor == nullptr ||
        LOWORD(lParam) != HTCLIENT)
        return FALSE;
    SetCursor(record->windowClass->info.hCursor);
    return TRUE;
}

LRESULT contextMenuFromClick(HWND window, LPARAM lParam) {
    POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ClientToScreen(window, &point);
    return SendMessageW(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window),
                        MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)));
}

LRESULT systemCommand(HWND window, WPARAM command) {
    switch (command & 0xFFF0) {
    case SC_CLOSE:
        return SendMessageW(window, WM_CLOSE, 0, 0);
    case SC_MAXIMIZE:
        ShowWindow(window, SW_MAXIMIZE);
        return 0;
    case SC_MINIMIZE:
        ShowWindow(window, SW_MINIMIZE);
        return 0;
    case SC_RESTORE:
        ShowWindow(window, SW_RESTORE);
        return 0;
    default:
        return 0;
    }
}

LRESULT paintAndValidate(HWND window) {
    PAINTSTRUCT paint;
    if (BeginPaint(window, &paint) != nullptr)
        EndPaint(window, &paint);
    else
        ValidateRect(window, nullptr);
    return 0;
}

// Keeps the icon of that kind and hands it to the window manager. Returns the
// icon the window had before.
LRESULT setIcon(HWND window, WPARAM kind, HICON icon) {
    WindowRecord* record = findWindow(window);
    if (record == nullptr)
        return 0;
    HICON& slot = record->icons[kind == ICON_BIG ? 1 : 0];
    const HICON previous = std::exchange(slot, icon);
    applyWindowIcon(window, icon);
    return reinterpret_cast<LRESULT>(previous);
}

} // namespace

LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCCREATE:
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_SETTEXT:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
        return defaultTextMessage(window, message, wParam, lParam);
    case WM_SETFONT:
        if (WindowRecord* record = findWindow(window))
            record->font = reinterpret_cast<HFONT>(wParam);
        return 0;
    case WM_GETFONT:
        return findWindow(window) ? reinterpret_cast<LRESULT>(findWindow(window)->font) : 0;
    case WM_SETCURSOR:
        return setCursor(window, wParam, lParam);
    case WM_RBUTTONUP:
        return contextMenuFromClick(window, lParam);
    case WM_CONTEXTMENU: {
        const HWND parent = parentOfChild(window);
        return parent != nullptr ? SendMessageW(parent, message, wParam, lParam) : 0;
    }
    case WM_PAINT:
        return paintAndValidate(window);
    case WM_ERASEBKGND:
        return eraseBackground(window, reinterpret_cast<HDC>(wParam));
    case WM_SYSCOMMAND:
        return systemCommand(window, wParam);
    case WM_CTLCOLORSTATIC:
        return defaultStaticColors(reinterpret_cast<HDC>(wParam));
    case WM_SETICON:
        return setIcon(window, wParam, reinterpret_cast<HICON>(lParam));
    case WM_GETICON:
        return findWindow(window) ? reinterpret_cast<LRESULT>(
                                        findWindow(window)->icons[wParam == ICON_BIG ? 1 : 0])
                                  : 0;
    default:
        return 0;
    }
}
