// Messages between processes of this program on the same display, carried by
// X11 client messages. Internal to platform/; user-interface thread only.
#pragma once

#include "platform/messages.h"

#include <X11/Xlib.h>

// Marks a new top-level window as one that answers these messages.
void markWindowForInterProcess(Display* display, Window window);
// Sends and waits at most kSendMessageTimeoutMs for the answer; 0 for a
// window that is not a marked window of another process, or does not answer.
LRESULT sendToOtherProcess(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Hands a posted message on without waiting. False when the window is not a
// marked window.
bool postToOtherProcess(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Answers a request from another process. False when the event is not one.
bool handleInterProcessEvent(XEvent& event);
