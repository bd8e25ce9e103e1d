// Sizing a window to a client area and centring it, for the first layout of
// the main window. Runs on the user-interface thread.
#pragma once

#include "platform/types.h"

// Resizes the window so that its client area is width x height, keeping its
// position and z-order.
void setClientSize(HWND window, int width, int height);

// Centres the window on its parent, or on the work area for a top-level
// window, keeping it within the area's size and at non-negative coordinates.
// A handle that is not a window is ignored.
void centerWindow(HWND window);
