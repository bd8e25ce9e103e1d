// The small toolkit the user interface shares: hyperlink controls, PNG images
// from the program's resources, and sizing and centring windows. Everything
// here runs on the user-interface thread.
#pragma once

#include "platform/imaging.h"
#include "platform/types.h"

// Makes the measuring device context and registers the "HYPERLINK" class (a
// static text control with the hand cursor). Call once, before any link is
// created; the results of the registration are not reported.
void initHyperlinks(HINSTANCE instance);

// Unregisters the class, deletes the measuring device context and forgets
// every link. Call after every window is gone.
void shutdownHyperlinks(HINSTANCE instance);

// Creates a visible link control at (0, 0), exactly as large as its text in
// the font (the default GUI font when null), and records its colour and
// address. Null when the window cannot be made; nothing is recorded then.
HWND createHyperlink(HWND parent, LPCWSTR text, LPCWSTR address, HFONT font);

// For the parent's WM_CTLCOLORSTATIC: for a link, makes the text transparent
// in the link colour and returns the null brush; for any other control,
// returns null and leaves the device context as it was.
HBRUSH hyperlinkCtlColor(HWND control, HDC dc);

// Opens the link's address with the desktop's handler. False, opening
// nothing, for a window that is not a link (null included).
bool openHyperlink(HWND control);

// Decodes a PNG resource found by the caller. Null for a resource of size 0
// or one that cannot be loaded; bytes that are not a PNG give an image of
// size 0 that draws nothing. The caller owns the image and deletes it.
Gdiplus::Image* loadPngResource(HMODULE module, HRSRC resource);

// Resizes the window so that its client area is width x height, keeping its
// position and z-order.
void setClientSize(HWND window, int width, int height);

// Centres the window on its parent, or on the work area for a top-level
// window, keeping it within the area's size and at non-negative coordinates.
void centerWindow(HWND window);
