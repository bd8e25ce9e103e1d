// The receiving side of XDND, through which windows that called
// DragAcceptFiles get WM_DROPFILES. Internal to platform/: the window system's
// event loop offers every X event here first.
#pragma once

#include "platform/types.h"

#include <X11/Xlib.h>

// Takes part in a drag from another program: answers the source's XdndEnter,
// XdndPosition, XdndLeave and XdndDrop, fetches the dropped uri-list and
// posts WM_DROPFILES to the accepting window when it names at least one local
// file. Returns true when the event belonged to a drag and was consumed,
// false for any other event (which the caller handles as usual). Malformed
// messages and sources that vanish are consumed without effect; a new drag
// replaces one that never finished. Call on the user-interface thread with
// events read from x11Display().
bool handleXdndEvent(const XEvent& event);

// How a drop reaches its window: PostMessageW unless changed. A narrow seam
// so that tests can watch drops without running the message loop; the program
// never changes it. Returns FALSE when the message could not be posted, and
// the handle is then freed here.
using DropPoster = BOOL (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
extern DropPoster xdndPostDrop;
