// What needs repainting, between the X server's exposures and the queue's
// WM_PAINT. Internal to platform/; user-interface thread only.
#pragma once

#include "platform/types.h"

// Adds an exposed rectangle (client pixels) to the window's invalid region,
// with its background to erase.
void invalidateFromExpose(HWND window, const RECT& rect);
// A WM_PAINT for the window (null: any window of the program) that needs
// painting; false when none does.
bool takePaintMessage(HWND window, MSG* message);
