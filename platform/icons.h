// Icons: a PNG stored as an icon-group resource, loaded into an HICON and set
// on a window with WM_SETICON, which reaches the window manager as the
// window's _NET_WM_ICON. User-interface thread.
#pragma once

#include "platform/types.h"

constexpr WPARAM ICON_SMALL = 0;
constexpr WPARAM ICON_BIG = 1;

// The icon of the resource (type RT_GROUP_ICON, holding PNG bytes), or null
// when it is missing or does not decode. Loaded icons are shared: the same
// resource gives the same handle, which lives until the program ends.
HICON LoadIconW(HINSTANCE instance, LPCWSTR name);

// The icon's size; FALSE for null or unknown handles.
BOOL getIconSize(HICON icon, SIZE* size);

// Puts the icon on the window for the window manager; icons of other sizes
// already there stay, so a big and a small icon can both be set. FALSE for a
// null or unknown icon or a dead window.
BOOL applyWindowIcon(HWND window, HICON icon);
