// Registers the built-in control classes and holds what the controls share.
#include "platform/controls/Controls.h"
#include "platform/core/WindowTable.h"
#include "platform/gdi.h"
#include "platform/input.h"

#include <algorithm>

// This file is always linked, because DefWindowProcW calls
// defaultStaticColors.
void registerControlClasses() {
    // Each record pairs the class name with the window procedure that handles its messages.
    registerBuiltInClass(builtInClassRecord(u"STATIC", staticControlProcedure, CS_PARENTDC));
    registerBuiltInClass(builtInClassRecord(u"BUTTON", buttonControlProcedure, CS_PARENTDC));
}

LRESULT defaultStaticColors(HDC dc) {
    // Made once and handed to every caller, so the returned brush must stay alive.
    static const HBRUSH face = CreateSolidBrush(kButtonFace);
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkColor(dc, kButtonFace);
    return reinterpret_cast<LRESULT>(face);
}

void fillSolid(HDC dc, const RECT& rect, COLORREF color) {
    // A new brush for each call, deleted after the fill.
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

void drawFrame(HDC dc, const RECT& rect, COLORREF color, int thickness) {
    // Clamps the thickness to the width and never below zero; e.g. width 1 with thickness 2 gives
    // 1-pixel sides. Height is not clamped.
    const LONG t = std::min<LONG>(thickness, std::max<LONG>(rect.right - rect.left, 0));
    HBRUSH brush = CreateSolidBrush(color);
    // Top, bottom, left and right strips; the corners are filled twice.
    const RECT sides[] = {{rect.left, rect.top, rect.right, rect.top + t},
                          {rect.left, rect.bottom - t, rect.right, rect.bottom},
                          {rect.left, rect.top, rect.left + t, rect.bottom},
                          {rect.right - t, rect.top, rect.right, rect.bottom}};
    for (const RECT& side : sides)
        FillRect(dc, &side, brush);
    DeleteObject(brush);
}

HFONT controlFont(HWND window) {
    const WindowRecord* record = findWindow(window);
    // The stock default GUI font when the window has no record or no font of its own.
    return record != nullptr && record->font != nullptr ? record->font
                                                        : GetStockObject(DEFAULT_GUI_FONT);
}
