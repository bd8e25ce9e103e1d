// Subclasses tool windows (TTF_SUBCLASS) so their tooltips see the pointer.
#include "platform/controls/Controls.h"
#include "platform/messages.h"
#include "platform/window.h"

#include <algorithm>
#include <map>
#include <vector>

namespace {

struct Watch {
    WNDPROC original = nullptr;
    std::vector<HWND> tooltips;
};

std::map<HWND, Watch>& watches() {
    static std::map<HWND, Watch> table;
    return table;
}

bool isMouseMessage(UINT message) {
    return message == WM_MOUSEMOVE || (message >= WM_LBUTTONDOWN && message <= WM_MBUTTONDBLCLK);
}

LRESULT toolProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

void release(HWND window) {
    const auto found = watches().find(window);
    if (found == watches().end())
        return;
    // Someone subclassed after us: keep passing through instead of cutting them off.
    if (GetWindowLongPtrW(window, GWLP_WNDPROC) != reinterpret_cast<LONG_PTR>(&toolProcedure))
        return;
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(found->second.original));
    watches().erase(found);
}

void windowGone(HWND window) {
    const auto found = watches().find(window);
    if (found == watches().end())
        return;
    const std::vector<HWND> tooltips = found->second.tooltips;
    for (HWND tooltip : tooltips)
        tooltipToolWindowGone(tooltip, window);
}

LRESULT toolProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto found = watches().find(window);
    if (found == watches().end())
        return DefWindowProcW(window, message, wParam, lParam);
    const WNDPROC original = found->second.original;
    if (isMouseMessage(message)) {
        const std::vector<HWND> tooltips = found->second.tooltips;
        for (HWND tooltip : tooltips)
            tooltipSawMouse(tooltip, window, message);
    } else if (message == WM_NCDESTROY) {
        windowGone(window);
        watches().erase(window);
    }
    return CallWindowProcW(original, window, message, wParam, lParam);
}

} // namespace

void watchToolWindow(HWND toolWindow, HWND tooltip) {
    if (!IsWindow(toolWindow) || GetWindowLongPtrW(toolWindow, GWLP_WNDPROC) == 0)
        return;
    auto [entry, added] = watches().try_emplace(toolWindow);
    if (added)
        entry->second.original = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
            toolWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&toolProcedure)));
    std::vector<HWND>& tooltips = entry->second.tooltips;
    if (std::find(tooltips.begin(), tooltips.end(), tooltip) == tooltips.end())
        tooltips.push_back(tooltip);
}

void unwatchToolWindow(HWND toolWindow, HWND tooltip) {
    const auto found = watches().find(toolWindow);
    if (found == watches().end())
        return;
    std::erase(found->second.tooltips, tooltip);
    if (found->second.tooltips.empty())
        release(toolWindow);
}
