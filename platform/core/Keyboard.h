// Key events into key messages, and the key state GetKeyState reports.
// Internal to platform/; user-interface thread only.
#pragma once

#include "platform/messages.h"

#include <X11/Xlib.h>

// Queues WM_KEYDOWN / WM_KEYUP (or their WM_SYS twins) for the focus window.
void translateKeyEvent(XKeyEvent& event);
// Moves GetKeyState on to the state as of this key message, once the program
// takes it from the queue.
void keyMessageTaken(const MSG& message);
