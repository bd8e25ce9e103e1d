// The tip window of the tooltip control: when it shows, where, and how it
// looks. It is override-redirect, so the window manager neither frames nor
// focuses it, and it is mapped and unmapped here directly.
#include "platform/commctrl.h"
#include "platform/controls/Controls.h"
#include "platform/core/WindowTable.h"
#include "platform/core/X11Connection.h"
#include "platform/gdi.h"
#include "platform/input.h"
#include "platform/paint.h"
#include "platform/window_state.h"

#include <algorithm>

namespace {

// Timer ids on the tooltip window: the show timer fires once after the initial delay, and the poll
// timer repeats every kPollMs to see the pointer leave.
constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kPollTimer = 2;
constexpr UINT kPollMs = 100;
constexpr int kPaddingX = 4;
constexpr int kPaddingY = 2;
constexpr int kBelowPointer = 20; // clears the arrow cursor

// The tool matching the recorded identity (hwnd and id); null when there is none or it has been
// deleted.
const TooltipTool* currentTool(const Tooltip& tip) {
    for (const TooltipTool& tool : tip.tools)
        if (tool.hwnd == tip.currentHwnd && tool.id == tip.currentId)
            return &tool;
    return nullptr;
}

// A window tool tests the pointer against the window's screen rectangle; a rectangle tool converts
// the point to client coordinates and tests tool.rect.
bool toolHasPointer(const TooltipTool& tool, POINT screen) {
    const HWND window = toolWindowOf(tool);
    if ((tool.flags & TTF_IDISHWND) != 0) {
        RECT area{};
        return GetWindowRect(window, &area) && PtInRect(&area, screen);
    }
    return ScreenToClient(window, &screen) && PtInRect(&tool.rect, screen);
}

// The first tool on this tool window under the pointer, in the order the tools are stored.
const TooltipTool* toolAtPointer(const Tooltip& tip, HWND toolWindow) {
    POINT pointer{};
    if (!GetCursorPos(&pointer))
        return nullptr;
    for (const TooltipTool& tool : tip.tools)
        if (toolWindowOf(tool) == toolWindow && toolHasPointer(tool, pointer))
            return &tool;
    return nullptr;
}

// False when there is no current tool, the pointer can't be read, or the tool window is hidden or
// disabled; each of these ends the tip.
bool pointerStillOn(const Tooltip& tip) {
    const TooltipTool* tool = currentTool(tip);
    POINT pointer{};
    if (tool == nullptr || !GetCursorPos(&pointer))
        return false;
    const HWND window = toolWindowOf(*tool);
    return IsWindowVisible(window) && IsWindowEnabled(window) && toolHasPointer(*tool, pointer);
}

UINT textFormat(HWND tooltip) {
    const bool noPrefix = (GetWindowLongPtrW(tooltip, GWL_STYLE) & TTS_NOPREFIX) != 0;
    return DT_LEFT | DT_TOP | (noPrefix ? DT_NOPREFIX : 0);
}

// DT_CALCRECT measures from an empty rectangle; the width is capped at a positive maxWidth, then
// padding and a one-pixel frame are added on each side. E.g. text of 60x15 with no cap gives
// 70x21.
SIZE measure(HWND tooltip, const Tooltip& tip, const std::u16string& text) {
    RECT bounds{0, 0, 0, 0};
    if (const HDC dc = GetDC(tooltip)) {
        const HGDIOBJ old = SelectObject(dc, controlFont(tooltip));
        DrawTextW(dc, text.c_str(), -1, &bounds, textFormat(tooltip) | DT_CALCRECT);
        SelectObject(dc, old);
        ReleaseDC(tooltip, dc);
    }
    LONG width = bounds.right - bounds.left;
    if (tip.maxWidth > 0)
        width = std::min<LONG>(width, tip.maxWidth);
    return SIZE{width + 2 * (kPaddingX + 1), bounds.bottom - bounds.top + 2 * (kPaddingY + 1)};
}

// Below the pointer by kBelowPointer; moved left to fit the screen width, or flipped above the
// pointer when it would run off the bottom, never past 0. E.g. pointer y 590, screen 600 high, tip
// 21 high: 610 + 21 > 600, so y = 610 - 20 - 21 = 569.
POINT placement(SIZE size) {
    POINT at{};
    GetCursorPos(&at);
    at.y += kBelowPointer;
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    if (at.x + size.cx > screenWidth)
        at.x = std::max<LONG>(screenWidth - size.cx, 0);
    if (at.y + size.cy > screenHeight)
        at.y = std::max<LONG>(at.y - kBelowPointer - size.cy, 0);
    return at;
}

// Keeps WS_VISIBLE in the window record in step with the X mapping done here.
void setVisibleStyle(HWND tooltip, bool visible) {
    if (WindowRecord* record = findWindow(tooltip))
        record->style = visible ? (record->style | WS_VISIBLE) : (record->style & ~WS_VISIBLE);
}

void showTip(HWND tooltip, Tooltip& tip) {
    const TooltipTool* tool = currentTool(tip);
    Display* display = x11Display();
    // The phase becomes Dismissed, so further moves on the same tool don't restart the wait; the
    // poll timer resets it once the pointer leaves.
    if (tool == nullptr || tool->text.empty() || display == nullptr) {
        tip.phase = Tooltip::Phase::Dismissed;
        return;
    }
    tip.size = measure(tooltip, tip, tool->text);
    const POINT at = placement(tip.size);
    const Window xid = xidFromHwnd(tooltip);
    XMoveResizeWindow(display, xid, at.x, at.y, static_cast<unsigned>(tip.size.cx),
                      static_cast<unsigned>(tip.size.cy));
    XMapRaised(display, xid);
    XFlush(display);
    setVisibleStyle(tooltip, true);
    tip.phase = Tooltip::Phase::Shown;
    // No erase: paintTip fills the whole tip.
    InvalidateRect(tooltip, nullptr, FALSE);
}

} // namespace

void makeTipWindow(HWND tooltip) {
    WindowRecord* record = findWindow(tooltip);
    Display* display = x11Display();
    // Without a record or a display the window is left as it is.
    if (record == nullptr || display == nullptr)
        return;
    // Shown only with a tip; topmost and kept from the taskbar as on Windows.
    record->style &= ~WS_VISIBLE;
    record->exStyle |= WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.save_under = True;
    XChangeWindowAttributes(display, xidFromHwnd(tooltip), CWOverrideRedirect | CWSaveUnder,
                            &attributes);
}

void hideTip(HWND tooltip, Tooltip::Phase next) {
    Tooltip* tip = findTooltip(tooltip);
    if (tip == nullptr)
        return;
    KillTimer(tooltip, kShowTimer);
    // Only a shown tip is mapped, so only then is it unmapped.
    if (tip->phase == Tooltip::Phase::Shown)
        if (Display* display = x11Display()) {
            XUnmapWindow(display, xidFromHwnd(tooltip));
            XFlush(display);
        }
    setVisibleStyle(tooltip, false);
    tip->phase = next;
    // Idle forgets the current tool and stops polling; any other phase keeps the tool and polls
    // until the pointer leaves, which then resets to Idle.
    if (next == Tooltip::Phase::Idle) {
        KillTimer(tooltip, kPollTimer);
        tip->currentHwnd = nullptr;
        tip->currentId = 0;
    } else {
        SetTimer(tooltip, kPollTimer, kPollMs, nullptr); // to see the pointer leave
    }
}

void tooltipSawMouse(HWND tooltip, HWND toolWindow, UINT message) {
    Tooltip* tip = findTooltip(tooltip);
    if (tip == nullptr || !tip->active)
        return;
    // Pointer on no tool of this window: a current tool on another window is left alone.
    const TooltipTool* tool = toolAtPointer(*tip, toolWindow);
    const TooltipTool* current = currentTool(*tip);
    if (tool == nullptr) {
        if (current != nullptr && toolWindowOf(*current) == toolWindow)
            hideTip(tooltip, Tooltip::Phase::Idle);
        return;
    }
    const bool same = tool == current;
    // A click or any other non-move message dismisses the tip until the pointer leaves; a move on
    // the tool that is already shown or dismissed changes nothing.
    if (message != WM_MOUSEMOVE || (same && tip->phase != Tooltip::Phase::Waiting)) {
        if (message != WM_MOUSEMOVE)
            hideTip(tooltip, Tooltip::Phase::Dismissed);
        return;
    }
    // Moving onto another tool ends the previous tool's tip first.
    if (!same)
        hideTip(tooltip, Tooltip::Phase::Idle);
    tip->currentHwnd = tool->hwnd;
    tip->currentId = tool->id;
    tip->phase = Tooltip::Phase::Waiting;
    SetTimer(tooltip, kShowTimer, tip->initialDelay, nullptr); // restarts while the pointer moves
    SetTimer(tooltip, kPollTimer, kPollMs, nullptr);
}

LRESULT tooltipTimer(HWND tooltip, WPARAM id) {
    Tooltip* tip = findTooltip(tooltip);
    if (tip == nullptr)
        return 0;
    if (id == kShowTimer) {
        // The show timer is one-shot: it shows the tip if the pointer still rests on the tool, and
        // otherwise returns a waiting tooltip to Idle.
        KillTimer(tooltip, kShowTimer);
        if (tip->phase == Tooltip::Phase::Waiting && tip->active && pointerStillOn(*tip))
            showTip(tooltip, *tip);
        else if (tip->phase == Tooltip::Phase::Waiting)
            hideTip(tooltip, Tooltip::Phase::Idle);
    } else if (id == kPollTimer && !pointerStillOn(*tip)) {
        // Poll timer: leaving the tool, or its window being hidden or disabled, hides the tip and
        // forgets the tool.
        hideTip(tooltip, Tooltip::Phase::Idle);
    }
    return 0;
}

// Measures, places and paints a shown tip again; in other phases the new text is used when the tip
// next shows.
void refreshTip(HWND tooltip) {
    Tooltip* tip = findTooltip(tooltip);
    if (tip != nullptr && tip->phase == Tooltip::Phase::Shown)
        showTip(tooltip, *tip);
}

LRESULT paintTip(HWND tooltip) {
    PAINTSTRUCT ps;
    const HDC dc = BeginPaint(tooltip, &ps);
    const Tooltip* tip = findTooltip(tooltip);
    // A context that BeginPaint gave is always ended, even when the tooltip has no state.
    if (dc == nullptr || tip == nullptr) {
        if (dc != nullptr)
            EndPaint(tooltip, &ps);
        return 0;
    }
    // Painted to the size measured when the tip showed, not to the client rectangle.
    const RECT area{0, 0, tip->size.cx, tip->size.cy};
    fillSolid(dc, area, kInfoBackground);
    drawFrame(dc, area, kInfoFrame);
    if (const TooltipTool* tool = currentTool(*tip)) {
        // Left and top are inset by the padding plus the frame, right and bottom by the frame
        // only.
        RECT textArea{area.left + kPaddingX + 1, area.top + kPaddingY + 1, area.right - 1,
                      area.bottom - 1};
        const HGDIOBJ old = SelectObject(dc, controlFont(tooltip));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(0, 0, 0));
        DrawTextW(dc, tool->text.c_str(), -1, &textArea, textFormat(tooltip));
        SelectObject(dc, old);
    }
    EndPaint(tooltip, &ps);
    return 0;
}
