// Pointer events into mouse messages, and mouse capture. Internal to
// platform/; user-interface thread only.
#pragma once

#include "platform/types.h"

#include <X11/Xlib.h>

void translateButtonEvent(XButtonEvent& event);
void translateMotionEvent(XMotionEvent& event);
void noteCrossingEvent(XCrossingEvent& event);
// The window that receives input for an event reported on reported: null
// when it or an ancestor is disabled.
HWND inputTarget(HWND reported);
// Releases the capture when the window holding it is destroyed.
void captureLostWith(HWND window);
