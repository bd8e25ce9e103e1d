// X11 events into window messages. Internal to platform/; user-interface
// thread only.
#pragma once

#include "platform/messages.h"

#include <X11/Xlib.h>

// Reads every event already available from the connection and turns each
// into queued messages or direct calls. Never blocks.
void pumpX11Events(Display* display);
void translateX11Event(XEvent& event);

// Keyboard and mouse halves (Keyboard.cpp, Mouse.cpp).
void translateKeyEvent(XKeyEvent& event);
// Moves GetKeyState on to the state as of this key message, once the program
// takes it from the queue.
void keyMessageTaken(const MSG& message);
void translateButtonEvent(XButtonEvent& event);
void translateMotionEvent(XMotionEvent& event);
void noteCrossingEvent(XCrossingEvent& event);
// The window that receives input for an event reported on reported: null
// when it or an ancestor is disabled.
HWND inputTarget(HWND reported);
// The X atom for a name, cached.
Atom internAtom(Display* display, const char* name);
