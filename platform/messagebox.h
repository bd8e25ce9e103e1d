// The message box: a modal window with an icon, a text and an OK button.
// User-interface thread only.
#pragma once

#include "platform/dialogs.h"

constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_ICONHAND = 0x00000010;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONWARNING = 0x00000030;
constexpr UINT MB_ICONEXCLAMATION = MB_ICONWARNING;
constexpr UINT MB_ICONINFORMATION = 0x00000040;
constexpr UINT MB_ICONASTERISK = MB_ICONINFORMATION;
constexpr UINT MB_ICONMASK = 0x000000F0;
constexpr UINT MB_APPLMODAL = 0x00000000;

// Shows the text (line feeds start new lines) with the message font, the
// icon the flags ask for (error: a red disc with a white cross; warning: a
// yellow triangle; information: a blue disc) and an OK button, in a window
// titled caption ("Error" when null), owned by the owner's top-level window
// and centred on it (on the work area without an owner or with a dead one).
// While it is open the owner takes no input (it is disabled), but timers and
// painting go on in a nested loop. Enter, Escape, Space, a click on OK or
// closing the window return IDOK; the owner is then enabled and focused
// again. Only MB_OK buttons are offered. 0 when no window can be made (no
// display).
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
