// Hyperlink controls: static text controls of the "HYPERLINK" class that show
// the hand cursor. The parent colours them through hyperlinkCtlColor and
// opens them through openHyperlink. Everything here runs on the
// user-interface thread.
#pragma once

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
