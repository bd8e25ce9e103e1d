#include "ui/WindowGeometry.h"

#include "platform/window.h"
#include "platform/window_state.h"

namespace {

LONG widthOf(const RECT& rect) {
    return rect.right - rect.left;
}
LONG heightOf(const RECT& rect) {
    return rect.bottom - rect.top;
}

// The rectangle a window is centred in: its parent's, else the work area.
RECT centringArea(HWND window) {
    RECT area{};
    const HWND parent = GetParent(window);
    if (IsWindow(parent))
        GetWindowRect(parent, &area);
    else
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    return area;
}

} // namespace

void setClientSize(HWND window, int width, int height) {
    RECT outer{}, client{};
    GetWindowRect(window, &outer);
    GetClientRect(window, &client);
    const int newWidth = widthOf(outer) + (width - widthOf(client));
    const int newHeight = heightOf(outer) + (height - heightOf(client));
    SetWindowPos(window, nullptr, 0, 0, newWidth, newHeight, SWP_NOZORDER | SWP_NOMOVE);
}

void centerWindow(HWND window) {
    if (!IsWindow(window))
        return;
    const RECT area = centringArea(window);
    RECT own{};
    GetWindowRect(window, &own);
    const LONG width = widthOf(own), height = heightOf(own);
    LONG x = (area.left + area.right - width) / 2;
    LONG y = (area.top + area.bottom - height) / 2;
    // Limited by the area's size, not its edges: exact for an area at (0, 0).
    if (widthOf(area) < x + width)
        x = widthOf(area) - width;
    if (heightOf(area) < y + height)
        y = heightOf(area) - height;
    SetWindowPos(window, nullptr, x < 0 ? 0 : x, y < 0 ? 0 : y, width, height, SWP_NOZORDER);
}
