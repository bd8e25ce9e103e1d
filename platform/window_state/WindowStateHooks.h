// Hooks from the window records (platform/core: window creation and
// destruction, the window slots, the event translator) into the window-state
// area: the records own the data, this area turns it into X11 properties,
// window-manager hints and geometry. Defined in window_state_records.cpp.
// All run on the user-interface thread.
#pragma once

#include "platform/types.h"

#include <X11/Xlib.h>
#include <string>

// A top-level or child window has just been created as an X11 window, before
// WM_NCCREATE, and is not mapped yet. Top-level windows get their decorations,
// WM_PROTOCOLS, _NET_WM_PID and their other hints here, and nowhere else.
void windowCreated(HWND window);

// A top-level window made with WS_VISIBLE is about to be mapped (ShowWindow
// does the same for the windows it shows): the first one mapped carries the
// id of the launch that started the program.
void windowMapping(HWND window);

// GWL_STYLE or GWL_EXSTYLE changed through SetWindowLongPtrW. isExtended tells
// which. The record already holds the new value.
void applyStyleChange(HWND window, bool isExtended, LONG oldStyle, LONG newStyle);

// The text of a top-level window changed (WM_SETTEXT, creation): its title.
void applyTitle(HWND window, const std::u16string& title);

// The X11 window moved or changed size (ConfigureNotify, with the event's
// geometry). The area reads the geometry back from the server, remembers the
// restored rectangle and sends WM_MOVE / WM_SIZE when they changed.
void windowGeometryChanged(HWND window, int x, int y, int width, int height);

// The window is about to be destroyed (before WM_DESTROY).
void windowDestroying(HWND window);

// Every X event read from the connection is offered here (after the XDND
// receiver) before it becomes a message. A change of _NET_WM_STATE or WM_STATE
// (a maximise, minimise or restore done by the window manager) reports the
// window's new state; the first top-level window mapped ends the launch that
// started the program. True would consume the event; this area never does.
bool windowStateX11Event(const XEvent& event);
