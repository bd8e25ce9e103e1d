// Popup (context) menus shown at a screen point. User-interface thread only.
#pragma once

#include "platform/menus.h"

constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_CENTERALIGN = 0x0004;
constexpr UINT TPM_RIGHTALIGN = 0x0008;
constexpr UINT TPM_TOPALIGN = 0x0000;
constexpr UINT TPM_VCENTERALIGN = 0x0010;
constexpr UINT TPM_BOTTOMALIGN = 0x0020;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;

struct TPMPARAMS {
    UINT cbSize;
    RECT rcExclude;
};

// Shows the items of the popup menu in a window at the screen point (aligned
// as the flags ask and kept on the screen) and waits in a nested loop
// (timers and painting go on) while the user chooses; the menu grabs the
// pointer and keyboard meanwhile. Items show their text with the mnemonic
// letter underlined and the part after "\t" right-aligned; separators are
// lines; greyed or disabled items are grey and cannot be chosen. A click
// (button up after a press in the menu) on a choosable item, Enter on the
// highlighted one (Up and Down move it) or its mnemonic letter chooses it.
// A press outside the menu, Escape, Alt, the owner or menu being destroyed,
// or the capture being taken away ends it with nothing chosen. Unless
// TPM_NONOTIFY, the owner gets WM_INITMENUPOPUP first. With TPM_RETURNCMD
// the chosen id (0 for none) is returned; without it, a chosen id is posted
// to the owner as WM_COMMAND and TRUE returned. 0 for a null, unknown or
// empty menu, an owner that is not one of the program's windows, no
// display, or while another popup menu is open. The reserved value and
// rect are ignored.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner,
                    const RECT* rect);
BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, const TPMPARAMS* params);
