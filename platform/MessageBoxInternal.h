// Internal to platform/: the open message box, for the tests that press its
// button.
#pragma once

#include "platform/types.h"

// The innermost message box window that is open, or null.
HWND openMessageBoxWindow();
// The OK button's rectangle in the box's client coordinates; FALSE when the
// window is not a message box.
BOOL messageBoxButtonRect(HWND box, RECT* rect);

// Draws the message-box icon of the MB_ICON* flags into a 32 x 32 top-down
// BGRA pixel block over the background colour. False for flags without an
// icon (nothing drawn).
bool drawMessageBoxIcon(UINT iconFlags, COLORREF background, DWORD* pixels);
constexpr int kMessageBoxIconSize = 32;
