#include "ui/HyperlinkControl.h"

#include "platform/controls.h"
#include "platform/gdi.h"
#include "platform/input.h"
#include "platform/messages.h"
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
