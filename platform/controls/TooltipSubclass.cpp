// Subclasses tool windows (TTF_SUBCLASS) so their tooltips see the pointer.
#include "platform/controls/Controls.h"
#include "platform/core/WindowTable.h"
#include "platform/messages.h"
#include "platform/window.h"

#include <algorithm>
#include <vector>

namespace {

struct Watch : AreaState {
    WNDPROC original = nullptr;
    std::vector<HWND> tooltips;
};

// The watch on a tool window, or null.
Watch* watchOf(HWND window) {
    return existingAreaState<Watch>(window, &WindowRecord::toolWatch);
}

void forgetWatch(HWND window) {
    if (WindowRecord* record = findWindow(window))
        record->toolWatch.reset();
}

bool isMouseMessage(UINT message) {
    return message == WM_MOUSEMOVE || (message >= WM_LBUTTONDOWN && message <= WM_MBUTTONDBLCLK);
}

LRESULT toolProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

void release(HWND window) {
    const Watch* watch = watchOf(window);
    if (watch == nullptr)
        return;
    // Someone subclassed after us: keep passing through instead of cutting them off.
    if (GetWindowLongPtrW(window, GWLP_WNDPROC) != reinterpret_cast<LONG_PTR>(&toolProcedure))
        return;
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(watch->original));
    forgetWatch(window);
}

void windowGone(HWND window) {
    const Watch* watch = watchOf(window);
    if (watch == nullptr)
        return;
    const std::vector<HWND> tooltips = watch->tooltips;
    for (HWND tooltip : tooltips)
        tooltipToolWindowGone(tooltip, window);
}

LRESULT toolProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const Watch* watch = watchOf(window);
    if (watch == nullptr)
        return DefWindowProcW(window, message, wParam, lParam);
    const WNDPROC original = watch->original;
    if (isMouseMessage(message)) {
        const std::vector<HWND> tooltips = watch->tooltips;
        for (HWND tooltip : tooltips)
            tooltipSawMouse(tooltip, window, message);
    } else if (message == WM_NCDESTROY) {
        windowGone(window);
        forgetWatch(window);
    }
    return CallWindowProcW(original, window, message, wParam, lParam);
}

} // namespace

void watchToolWindow(HWND toolWindow, HWND tooltip) {
    const bool added = watchOf(toolWindow) == nullptr;
    Watch* watch = areaState<Watch>(toolWindow, &WindowRecord::toolWatch);
    if (watch == nullptr)
        return; // not a window of the program
    if (added)
        watch->original = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
            toolWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&toolProcedure)));
    std::vector<HWND>& tooltips = watch->tooltips;
    if (std::find(tooltips.begin(), tooltips.end(), tooltip) == tooltips.end())
        tooltips.push_back(tooltip);
}

void unwatchToolWindow(HWND toolWindow, HWND tooltip) {
    Watch* watch = watchOf(toolWindow);
    if (watch == nullptr)
        return;
    std::erase(watch->tooltips, tooltip);
    if (watch->tooltips.empty())
        release(toolWindow);
}
