// Cursor shapes on windows, and the ShowCursor counter. Internal to
// platform/; user-interface thread only.
#pragma once

#include "platform/types.h"

#include <X11/Xlib.h>

// Gives a window of the program the cursor it should show now (its own, or
// the blank one while the counter is below 0).
void applyWindowCursor(HWND window);
// A window made by another X client inside one of ours (libvlc's video
// window): hidden along with ours while the counter is below 0.
void noteForeignChild(Window child);
// The pointer entered or moved over this window of the program.
void notePointerWindow(HWND window);
void forgetPointerWindow(HWND window);
