// The tooltip control's window procedure and its list of tools.
#include "platform/commctrl.h"
#include "platform/controls/Controls.h"
#include "platform/core/WindowTable.h"
#include "platform/input.h"

#include <algorithm>
#include <utility>

namespace {

const TOOLINFOW* toolInfo(LPARAM lParam) {
    const auto* info = reinterpret_cast<const TOOLINFOW*>(lParam);
    if (info == nullptr || (info->cbSize != sizeof(TOOLINFOW) && info->cbSize != kToolInfoSize32))
        return nullptr;
    return info;
}

std::vector<TooltipTool>::iterator findTool(Tooltip& tip, HWND hwnd, UINT_PTR id) {
    return std::find_if(tip.tools.begin(), tip.tools.end(),
                        [&](const TooltipTool& t) { return t.hwnd == hwnd && t.id == id; });
}

// Resource strings and text callbacks are not offered: such tools show nothing.
std::u16string textOf(LPCWSTR text) {
    if (text == nullptr || IS_INTRESOURCE(text) || text == reinterpret_cast<LPCWSTR>(-1))
        return {};
    return text;
}

bool stillWatched(const Tooltip& tip, HWND window) {
    return std::any_of(tip.tools.begin(), tip.tools.end(), [&](const TooltipTool& t) {
        return (t.flags & TTF_SUBCLASS) != 0 && toolWindowOf(t) == window;
    });
}

void removeTool(HWND tooltip, Tooltip& tip, std::vector<TooltipTool>::iterator tool) {
    if (tool->hwnd == tip.currentHwnd && tool->id == tip.currentId)
        hideTip(tooltip, Tooltip::Phase::Idle);
    const HWND window = toolWindowOf(*tool);
    tip.tools.erase(tool);
    if (!stillWatched(tip, window))
        unwatchToolWindow(window, tooltip);
}

LRESULT addTool(HWND tooltip, Tooltip& tip, const TOOLINFOW* info) {
    if (info == nullptr)
        return FALSE;
    TooltipTool tool{info->uFlags, info->hwnd, info->uId, info->rect, textOf(info->lpszText)};
    if (findWindow(toolWindowOf(tool)) == nullptr)
        return FALSE;
    if (auto old = findTool(tip, tool.hwnd, tool.id); old != tip.tools.end())
        removeTool(tooltip, tip, old);
    tip.tools.push_back(tool);
    if ((tool.flags & TTF_SUBCLASS) != 0)
        watchToolWindow(toolWindowOf(tool), tooltip);
    return TRUE;
}

LRESULT deleteTool(HWND tooltip, Tooltip& tip, const TOOLINFOW* info) {
    if (info == nullptr)
        return 0;
    if (auto tool = findTool(tip, info->hwnd, info->uId); tool != tip.tools.end())
        removeTool(tooltip, tip, tool);
    return 0;
}

LRESULT updateText(HWND tooltip, Tooltip& tip, const TOOLINFOW* info) {
    if (info == nullptr)
        return 0;
    auto tool = findTool(tip, info->hwnd, info->uId);
    if (tool == tip.tools.end())
        return 0;
    tool->text = textOf(info->lpszText);
    if (tip.phase == Tooltip::Phase::Shown && tool->hwnd == tip.currentHwnd &&
        tool->id == tip.currentId)
        refreshTip(tooltip);
    return 0;
}

LRESULT activate(HWND tooltip, Tooltip& tip, bool active) {
    tip.active = active;
    if (!active)
        hideTip(tooltip, Tooltip::Phase::Idle);
    return 0;
}

LRESULT setDelay(Tooltip& tip, WPARAM which, LPARAM lParam) {
    if (which == TTDT_INITIAL || which == TTDT_AUTOMATIC) {
        const auto value = static_cast<short>(LOWORD(lParam));
        tip.initialDelay = value < 0 ? 500u : static_cast<UINT>(value);
    }
    return 0;
}

void forgetTooltip(HWND tooltip) {
    const Tooltip* tip = findTooltip(tooltip);
    if (tip == nullptr)
        return;
    for (const TooltipTool& tool : tip->tools)
        unwatchToolWindow(toolWindowOf(tool), tooltip);
    findWindow(tooltip)->control.reset();
}

LRESULT toolMessage(HWND tooltip, Tooltip& tip, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case TTM_ADDTOOLW:
        return addTool(tooltip, tip, toolInfo(lParam));
    case TTM_DELTOOLW:
        return deleteTool(tooltip, tip, toolInfo(lParam));
    case TTM_UPDATETIPTEXTW:
        return updateText(tooltip, tip, toolInfo(lParam));
    case TTM_GETTOOLCOUNT:
        return static_cast<LRESULT>(tip.tools.size());
    case TTM_ACTIVATE:
        return activate(tooltip, tip, wParam != 0);
    case TTM_SETDELAYTIME:
        return setDelay(tip, wParam, lParam);
    case TTM_SETMAXTIPWIDTH:
        return std::exchange(tip.maxWidth, static_cast<int>(lParam));
    case TTM_GETMAXTIPWIDTH:
        return tip.maxWidth;
    case TTM_POP:
        hideTip(tooltip, Tooltip::Phase::Dismissed);
        return 0;
    default:
        return 0;
    }
}

LRESULT tooltipProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCCREATE:
        if (Tooltip* tip = areaState<Tooltip>(window, &WindowRecord::control))
            *tip = Tooltip{};
        makeTipWindow(window);
        return TRUE;
    case WM_NCDESTROY:
        forgetTooltip(window);
        return 0;
    case WM_PAINT:
        return paintTip(window);
    case WM_ERASEBKGND:
        return 1;
    case WM_TIMER:
        return tooltipTimer(window, wParam);
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        hideTip(window, Tooltip::Phase::Dismissed);
        return 0;
    default:
        break;
    }
    if (message >= WM_USER && message < WM_USER + 100)
        if (Tooltip* tip = findTooltip(window))
            return toolMessage(window, *tip, message, wParam, lParam);
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

void tooltipToolWindowGone(HWND tooltip, HWND toolWindow) {
    Tooltip* tip = findTooltip(tooltip);
    if (tip == nullptr)
        return;
    for (auto tool = tip->tools.begin(); tool != tip->tools.end();)
        if (toolWindowOf(*tool) == toolWindow) {
            removeTool(tooltip, *tip, tool);
            tool = tip->tools.begin();
        } else {
            ++tool;
        }
}

Tooltip* findTooltip(HWND tooltip) {
    return existingAreaState<Tooltip>(tooltip, &WindowRecord::control);
}

HWND toolWindowOf(const TooltipTool& tool) {
    return (tool.flags & TTF_IDISHWND) != 0 ? reinterpret_cast<HWND>(tool.id) : tool.hwnd;
}

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init) {
    if (init == nullptr || init->dwSize != sizeof(INITCOMMONCONTROLSEX))
        return FALSE;
    if (findClass(TOOLTIPS_CLASSW) == nullptr)
        registerBuiltInClass(builtInClassRecord(TOOLTIPS_CLASSW, tooltipProcedure, CS_SAVEBITS));
    return TRUE;
}
