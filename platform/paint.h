// Invalidation and painting. A window with an invalid area gets WM_PAINT
// when its queue is otherwise empty, as on Windows. User-interface thread.
#pragma once

#include "platform/types.h"

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase; // the background still needs erasing (WM_ERASEBKGND returned 0)
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
};

// Adds the rectangle (client coordinates; null: the whole client area) to the
// window's invalid area. With erase, the next BeginPaint sends
// WM_ERASEBKGND first. FALSE for a window that is not the program's.
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
// Removes the rectangle (null: all) from the invalid area.
BOOL ValidateRect(HWND window, const RECT* rect);
// The bounding box of the invalid area; FALSE (and an empty rectangle) when
// nothing is invalid.
BOOL GetUpdateRect(HWND window, RECT* rect, BOOL erase);
// Sends WM_PAINT at once when the window has an invalid area.
BOOL UpdateWindow(HWND window);
// Starts painting: a device context from GetDC, WM_ERASEBKGND when asked
// for, the invalid bounding box in rcPaint; the window is valid afterwards.
// Null (and a zeroed PAINTSTRUCT) for a window that is not the program's.
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
