// What the control implementations share: their window procedures, the
// drawing pieces they have in common, and the tooltip's state. Internal to
// platform/; user-interface thread only.
#pragma once

#include "platform/core/AreaState.h"
#include "platform/types.h"

#include <string>
#include <vector>

// ---- Procedures and drawing

LRESULT staticControlProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT buttonControlProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// DefWindowProcW's answer to WM_CTLCOLORSTATIC: black text on the
// button-face colour, and the button-face brush (never to be deleted).
LRESULT defaultStaticColors(HDC dc);

// The colours of the system's look.
constexpr COLORREF kButtonFace = RGB(240, 240, 240);
constexpr COLORREF kButtonPressedFace = RGB(204, 204, 204);
constexpr COLORREF kButtonFrame = RGB(112, 112, 112);
constexpr COLORREF kGrayText = RGB(160, 160, 160);
constexpr COLORREF kInfoBackground = RGB(255, 255, 225);
constexpr COLORREF kInfoFrame = RGB(118, 118, 118);

// One-pixel frame just inside the rectangle, thickness pixels wide.
void drawFrame(HDC dc, const RECT& rect, COLORREF color, int thickness = 1);
void fillSolid(HDC dc, const RECT& rect, COLORREF color);
// The window's WM_SETFONT font, else the default GUI font.
HFONT controlFont(HWND window);

// ---- Tooltips

// Makes the tooltip see the tool window's mouse messages; several tooltips
// may watch one window. Unwatching the last one puts the window's own
// procedure back when nobody has subclassed it since.
void watchToolWindow(HWND toolWindow, HWND tooltip);
void unwatchToolWindow(HWND toolWindow, HWND tooltip);

// Called by the subclass: a mouse message reached a watched tool window, or
// the window is being destroyed.
void tooltipSawMouse(HWND tooltip, HWND toolWindow, UINT message);
void tooltipToolWindowGone(HWND tooltip, HWND toolWindow);

struct TooltipTool {
    UINT flags = 0;
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    RECT rect{};
    std::u16string text;
};

struct Tooltip : AreaState {
    enum class Phase { Idle, Waiting, Shown, Dismissed };
    std::vector<TooltipTool> tools;
    bool active = true;
    int maxWidth = -1;
    UINT initialDelay = 500;
    Phase phase = Phase::Idle;
    HWND currentHwnd = nullptr; // identity of the tool the pointer is on
    UINT_PTR currentId = 0;
    SIZE size{}; // of the tip window while shown
};

// The state of a live tooltip window, or null.
Tooltip* findTooltip(HWND tooltip);
// The window whose mouse messages belong to the tool.
HWND toolWindowOf(const TooltipTool& tool);

// The tip window (TooltipPopup.cpp).
void makeTipWindow(HWND tooltip);
void hideTip(HWND tooltip, Tooltip::Phase next);
LRESULT tooltipTimer(HWND tooltip, WPARAM id);
LRESULT paintTip(HWND tooltip);
// Measures and draws the shown tip again after its text changed.
void refreshTip(HWND tooltip);
