#include "ui/WindowToolkit.h"

#include "platform/controls.h"
#include "platform/gdi.h"
#include "platform/input.h"
#include "platform/messages.h"
#include "platform/resources.h"
#include "platform/shell.h"
#include "platform/window.h"
#include "platform/window_state.h"

#include <map>
#include <string>

namespace {

constexpr LPCWSTR kHyperlinkClass = u"HYPERLINK";
constexpr COLORREF kLinkColour = RGB(192, 192, 192);

HDC measuringDC = nullptr;
std::map<HWND, COLORREF> linkColours;
std::map<HWND, std::u16string> linkAddresses;

std::u16string_view textOrEmpty(LPCWSTR text) {
    return text != nullptr ? text : u"";
}

SIZE measureText(std::u16string_view text, HFONT font) {
    SIZE size{};
    const HGDIOBJ previous = SelectObject(measuringDC, font);
    GetTextExtentPoint32W(measuringDC, text.data(), static_cast<int>(text.size()), &size);
    if (previous != nullptr)
        SelectObject(measuringDC, previous);
    return size;
}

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

void initHyperlinks(HINSTANCE instance) {
    const HDC screen = GetDC(nullptr);
    measuringDC = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);

    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    GetClassInfoExW(instance, u"STATIC", &windowClass);
    windowClass.lpszClassName = kHyperlinkClass;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_HAND);
    RegisterClassExW(&windowClass);
}

void shutdownHyperlinks(HINSTANCE instance) {
    UnregisterClassW(kHyperlinkClass, instance);
    if (measuringDC != nullptr)
        DeleteDC(measuringDC);
    measuringDC = nullptr;
    linkColours.clear();
    linkAddresses.clear();
}

HWND createHyperlink(HWND parent, LPCWSTR text, LPCWSTR address, HFONT font) {
    if (font == nullptr)
        font = GetStockObject(DEFAULT_GUI_FONT);
    const std::u16string_view shown = textOrEmpty(text);
    const SIZE size = measureText(shown, font);
    const std::u16string title(shown);
    const HWND link =
        CreateWindowExW(0, kHyperlinkClass, title.c_str(), WS_CHILD | WS_VISIBLE | SS_NOTIFY, 0, 0,
                        size.cx, size.cy, parent, nullptr, nullptr, nullptr);
    if (link == nullptr)
        return nullptr;
    SendMessageW(link, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
    linkColours[link] = kLinkColour;
    linkAddresses[link] = std::u16string(textOrEmpty(address));
    return link;
}

HBRUSH hyperlinkCtlColor(HWND control, HDC dc) {
    const auto found = linkColours.find(control);
    if (found == linkColours.end())
        return nullptr;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, found->second);
    return GetStockObject(NULL_BRUSH);
}

bool openHyperlink(HWND control) {
    const auto found = linkAddresses.find(control);
    if (found == linkAddresses.end())
        return false;
    ShellExecuteW(nullptr, u"open", found->second.c_str(), nullptr, nullptr, SW_HIDE);
    return true;
}

Gdiplus::Image* loadPngResource(HMODULE module, HRSRC resource) {
    const DWORD size = SizeofResource(module, resource);
    if (size == 0)
        return nullptr;
    const HGLOBAL block = LoadResource(module, resource);
    const void* bytes = block != nullptr ? LockResource(block) : nullptr;
    if (bytes == nullptr)
        return nullptr;
    // The image decodes the stream's copy at once, so the copy may go with
    // the stream: nothing has to outlive this call.
    IStream* stream = SHCreateMemStream(static_cast<const BYTE*>(bytes), size);
    if (stream == nullptr)
        return nullptr;
    auto* image = new Gdiplus::Image(stream);
    stream->Release();
    return image;
}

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
