// The keyboard focus as the layer keeps it. Internal to platform/;
// user-interface thread only.
#pragma once

#include "platform/types.h"

// Moves the logical focus with WM_KILLFOCUS and WM_SETFOCUS, without asking
// the X server. Returns the window that had it.
HWND moveFocus(HWND window);
// Drops the focus when it sits in the window or one of its children, which
// are being destroyed; no messages.
void focusLostWith(HWND window);
