// Cursor shapes on windows, and the ShowCursor counter. Internal to
// platform/; user-interface thread only.
#pragma once

#include "platform/types.h"

#include <X11/Xlib.h>

// A new connection: forgets the cursors made on an earlier one, whose ids
// belong to that server, and makes the arrow. Xlib loads its cursor-theme
// library with the first cursor made; loading it here keeps that load out of
// the making of the first window, where it would wait for any library
// another thread is loading.
void prepareCursors(Display* display);
// Gives a window of the program the cursor it should show now (its own, or
// the blank one while the counter is below 0).
void applyWindowCursor(HWND window);
// A window made by another X client inside one of ours (libvlc's video
// window): hidden along with ours while the counter is below 0.
void noteForeignChild(Window child);
// The pointer entered or moved over this window of the program.
void notePointerWindow(HWND window);
void forgetPointerWindow(HWND window);
