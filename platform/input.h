// Keyboard and mouse: virtual-key codes, key state, mouse capture and the
// cursor. User-interface thread only.
#pragma once

#include "platform/types.h"

using SHORT = std::int16_t;

// Virtual-key codes. Letters and digits are their upper-case ASCII codes
// ('A' = 0x41, '0' = 0x30).
constexpr int VK_LBUTTON = 0x01;
constexpr int VK_RBUTTON = 0x02;
constexpr int VK_MBUTTON = 0x04;
constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12; // Alt
constexpr int VK_PAUSE = 0x13;
constexpr int VK_CAPITAL = 0x14;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_PRIOR = 0x21; // PageUp
constexpr int VK_NEXT = 0x22;  // PageDown
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_SNAPSHOT = 0x2C;
constexpr int VK_INSERT = 0x2D;
constexpr int VK_DELETE = 0x2E;
constexpr int VK_LWIN = 0x5B;
constexpr int VK_RWIN = 0x5C;
constexpr int VK_APPS = 0x5D;
constexpr int VK_NUMPAD0 = 0x60;
constexpr int VK_MULTIPLY = 0x6A;
constexpr int VK_ADD = 0x6B;
constexpr int VK_SUBTRACT = 0x6D;
constexpr int VK_DECIMAL = 0x6E;
constexpr int VK_DIVIDE = 0x6F;
constexpr int VK_F1 = 0x70; // VK_F1 + n - 1 is Fn, up to F24
constexpr int VK_F10 = 0x79;
constexpr int VK_F12 = 0x7B;
constexpr int VK_NUMLOCK = 0x90;
constexpr int VK_SCROLL = 0x91;
constexpr int VK_LSHIFT = 0xA0;
constexpr int VK_RSHIFT = 0xA1;
constexpr int VK_LCONTROL = 0xA2;
constexpr int VK_RCONTROL = 0xA3;
constexpr int VK_LMENU = 0xA4;
constexpr int VK_RMENU = 0xA5;
constexpr int VK_OEM_1 = 0xBA;      // ;:
constexpr int VK_OEM_PLUS = 0xBB;   // =+
constexpr int VK_OEM_COMMA = 0xBC;  // ,<
constexpr int VK_OEM_MINUS = 0xBD;  // -_
constexpr int VK_OEM_PERIOD = 0xBE; // .>
constexpr int VK_OEM_2 = 0xBF;      // /?
constexpr int VK_OEM_3 = 0xC0;      // `~
constexpr int VK_OEM_4 = 0xDB;      // [{
constexpr int VK_OEM_5 = 0xDC;      // \|
constexpr int VK_OEM_6 = 0xDD;      // ]}
constexpr int VK_OEM_7 = 0xDE;      // '"
constexpr int VK_OEM_102 = 0xE2;

// Key message lParam bits, as on Windows: repeat count in bits 0-15, the scan
// code in 16-23, and these flags.
constexpr LPARAM KF_EXTENDED_BIT = 1L << 24;
constexpr LPARAM KF_ALTDOWN_BIT = 1L << 29;
constexpr LPARAM KF_REPEAT_BIT = 1L << 30;
constexpr LPARAM KF_UP_BIT = 1L << 31;

// Mouse message wParam flags.
constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;
constexpr int WHEEL_DELTA = 120;
inline short GET_WHEEL_DELTA_WPARAM(WPARAM value) {
    return static_cast<short>(HIWORD(value));
}

// The state of a key as of the last keyboard message taken from the queue:
// the high bit (a negative result) when down, the low bit when toggled.
// Knows VK_SHIFT, VK_CONTROL, VK_MENU, their left and right forms, the mouse
// buttons and every key that has sent messages.
SHORT GetKeyState(int virtualKey);
// The state of the key right now, asked of the X server: negative when down.
SHORT GetAsyncKeyState(int virtualKey);

// Mouse capture: until released, every mouse message goes to this window,
// in its client coordinates, also outside it (a pointer grab). Sends
// WM_CAPTURECHANGED to the window losing the capture. Returns the previous
// capture window.
HWND SetCapture(HWND window);
BOOL ReleaseCapture();
HWND GetCapture();

// The pointer position in screen coordinates. FALSE without a display.
BOOL GetCursorPos(POINT* point);
BOOL SetCursorPos(int x, int y);

// System cursors, by resource number.
inline const LPCWSTR IDC_ARROW = MAKEINTRESOURCEW(32512);
inline const LPCWSTR IDC_IBEAM = MAKEINTRESOURCEW(32513);
inline const LPCWSTR IDC_WAIT = MAKEINTRESOURCEW(32514);
inline const LPCWSTR IDC_CROSS = MAKEINTRESOURCEW(32515);
inline const LPCWSTR IDC_SIZEALL = MAKEINTRESOURCEW(32646);
inline const LPCWSTR IDC_NO = MAKEINTRESOURCEW(32648);
inline const LPCWSTR IDC_HAND = MAKEINTRESOURCEW(32649);

// A system cursor for a null instance and one of the IDC_* numbers; null
// otherwise. The handle stays valid for the life of the process.
HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name);
// Makes the cursor the one shown over the window under the pointer (or the
// capture window) until the next WM_SETCURSOR. Null hides it there. Returns
// the previous cursor.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
// The display counter: TRUE adds one, FALSE takes one away; returns the new
// count. While it is below 0 the cursor is invisible over all the program's
// windows, including child windows that other code (libvlc) made in them.
int ShowCursor(BOOL show);
