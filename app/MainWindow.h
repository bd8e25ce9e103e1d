// The main window of class "Player_WndClass": its procedure with the table
// of every command, the About box and the close sequence. User-interface
// thread only.
#pragma once

#include "platform/types.h"

inline constexpr LPCWSTR kMainWindowClass = u"Player_WndClass";

// Registers "Player_WndClass" unless it is registered already.
void registerMainWindowClass(HINSTANCE instance);
LRESULT mainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR aboutDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Carries out one command of the table; other ids go to DefWindowProcW.
LRESULT runCommand(HWND window, WPARAM wParam, LPARAM lParam);
// WM_CLOSE: asks the advertising library first; 2 keeps the window open.
void onClose();
