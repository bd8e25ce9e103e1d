// Keyboard accelerators: tables of keys that become WM_COMMAND messages,
// declared in C++ and registered as RT_ACCELERATOR resources, or made at run
// time. Tables belong to the user-interface thread: call these there only.
#pragma once

#include "platform/types.h"

#include <vector>

constexpr BYTE FVIRTKEY = 0x01; // key is a virtual-key code; else a character
constexpr BYTE FNOINVERT = 0x02;
constexpr BYTE FSHIFT = 0x04;
constexpr BYTE FCONTROL = 0x08;
constexpr BYTE FALT = 0x10;

struct ACCEL {
    BYTE fVirt;
    WORD key;
    WORD cmd;
};
static_assert(sizeof(ACCEL) == 6);

// Registers a table as an RT_ACCELERATOR resource (copied): LockResource then
// gives the ACCEL array. False when the name is taken or empty, or the table
// is empty. Any thread, typically static initialisation.
bool registerAcceleratorTable(LPCWSTR name, std::vector<ACCEL> entries);

// A new table from the registered resource; null when there is none. Free
// with DestroyAcceleratorTable.
HACCEL LoadAcceleratorsW(HINSTANCE module, LPCWSTR name);

// A new table holding a copy of the entries; null for none or a count <= 0.
HACCEL CreateAcceleratorTableW(const ACCEL* entries, int count);

// FALSE for an unknown or already destroyed table.
BOOL DestroyAcceleratorTable(HACCEL table);

// Copies up to count entries into entries and returns how many were copied;
// with a null destination, the table's size. 0 for an unknown table.
int CopyAcceleratorTableW(HACCEL table, ACCEL* entries, int count);

// The modifier keys held down when a key message arrived.
struct KeyModifiers {
    bool control = false;
    bool alt = false;
    bool shift = false;
};

// The command of the first entry matching the message, or -1. A virtual-key
// entry matches WM_KEYDOWN or WM_SYSKEYDOWN of its key with exactly its
// modifiers held (FCONTROL, FALT, FSHIFT). A character entry matches WM_CHAR
// of its character, or WM_SYSCHAR when it has FALT; other modifiers are
// already in the character. Needs no window. Any thread.
int matchAccelerator(const ACCEL* entries, int count, UINT message, WPARAM wParam,
                     KeyModifiers modifiers);

// When the message matches an entry of the table, sends WM_COMMAND with
// MAKEWPARAM(cmd, 1) and 0 to the window (not to the message's window) and
// returns TRUE; otherwise FALSE, and the caller goes on with the message. The
// modifiers are those of GetKeyState. FALSE for a null window, table or message.
int TranslateAcceleratorW(HWND window, HACCEL table, MSG* message);
