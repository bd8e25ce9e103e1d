// Hooks from the window records (window.cpp) into the window-state area
// (window_state.cpp): the window records own the data, the state area turns it
// into X11 properties, window-manager hints and geometry. The window-state
// area defines these functions (window_state_records.cpp).
// All run on the user-interface thread.
#pragma once

#include "platform/types.h"

#include <X11/Xlib.h>
#include <string>

// A top-level or child window has just been created as an X11 window, before
// WM_NCCREATE, and is not mapped yet. Top-level windows need their decorations,
// WM_PROTOCOLS and other hints set here.
void windowCreated(HWND window);

// GWL_STYLE or GWL_EXSTYLE changed through SetWindowLongPtrW. isExtended tells
// which. The record already holds the new value.
void applyStyleChange(HWND window, bool isExtended, LONG oldStyle, LONG newStyle);

// The text of a top-level window changed (WM_SETTEXT, creation): its title.
void applyTitle(HWND window, const std::u16string& title);

// The X11 window moved or changed size (ConfigureNotify), in parent
// coordinates for children and root coordinates for top-level windows. The
// state area sends WM_MOVE / WM_SIZE as it sees fit.
void windowGeometryChanged(HWND window, int x, int y, int width, int height);

// The window is about to be destroyed (before WM_DESTROY).
void windowDestroying(HWND window);

// Every X event read from the connection is offered here first (after the
// XDND receiver): PropertyNotify of _NET_WM_STATE, MapNotify, UnmapNotify and
// the like. Return true to consume the event; the default consumes nothing.
bool windowStateX11Event(const XEvent& event);
