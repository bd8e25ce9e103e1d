// Shared by the control implementations: their window procedures and the
// drawing pieces they have in common. Internal to platform/;
// user-interface thread only.
#pragma once

#include "platform/types.h"

LRESULT staticControlProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT buttonControlProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT tooltipProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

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
