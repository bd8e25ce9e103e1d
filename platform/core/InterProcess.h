// Messages between processes of this program on the same display, carried by
// X11 client messages. Internal to platform/; user-interface thread only.
#pragma once

#include "platform/messages.h"

#include <X11/Xlib.h>

// The only messages that travel between processes: WM_APP to 0xBFFF, whose
// parameters are plain numbers. Others carry pointers or mean something to
// the layer itself, and a number from another process is not a pointer.
constexpr bool isPrivateMessage(long message) {
    return message >= static_cast<long>(WM_APP) && message <= 0xBFFF;
}
// The window was not made on this process's connection: it belongs to
// another X client (with no connection open, every window is). Any thread.
bool isOtherClientsWindow(HWND window);
// Marks a new top-level window as one that answers these messages.
void markWindowForInterProcess(Display* display, Window window);
// Sends and waits at most kSendMessageTimeoutMs for the answer; 0 for a
// message outside the private range, a window that is not a marked window of
// another process, or one that does not answer.
LRESULT sendToOtherProcess(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Hands a posted message on without waiting. False for a message outside
// the private range or a window that is not a marked window.
bool postToOtherProcess(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Answers a request from another process: one outside the private range is
// answered 0 (sent) or dropped (posted). False when the event is not one.
bool handleInterProcessEvent(XEvent& event);
