// Between the tooltip control and the subclass that watches its tool windows.
// Internal to platform/; user-interface thread only.
#pragma once

#include "platform/types.h"

// Makes the tooltip see the tool window's mouse messages; several tooltips
// may watch one window. Unwatching the last one puts the window's own
// procedure back when nobody has subclassed it since.
void watchToolWindow(HWND toolWindow, HWND tooltip);
void unwatchToolWindow(HWND toolWindow, HWND tooltip);

// Called by the subclass: a mouse message reached a watched tool window, or
// the window is being destroyed.
void tooltipSawMouse(HWND tooltip, HWND toolWindow, UINT message);
void tooltipToolWindowGone(HWND tooltip, HWND toolWindow);

#include <string>
#include <vector>

struct TooltipTool {
    UINT flags = 0;
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    RECT rect{};
    std::u16string text;
};

struct Tooltip {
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
