// Kept apart from the tables: it needs the message queue and the key state.
#include "platform/accelerators.h"
#include "platform/input.h"
#include "platform/messages.h"
#include "platform/modal/Modal.h"

// Looks the message up in a copy of the table. Ctrl, Alt and Shift are read from the key state,
// where a negative value means down. The first matching command is sent to the window as
// WM_COMMAND with 1 in the high word of wParam. Unknown tables and unmatched messages give FALSE.
int TranslateAcceleratorW(HWND window, HACCEL table, MSG* message) {
    std::vector<ACCEL> entries;
    if (!window || !message || !acceleratorEntries(table, entries))
        return FALSE;
    KeyModifiers held{GetKeyState(VK_CONTROL) < 0, GetKeyState(VK_MENU) < 0,
                      GetKeyState(VK_SHIFT) < 0};
    int command = matchAccelerator(entries.data(), static_cast<int>(entries.size()),
                                   message->message, message->wParam, held);
    if (command < 0)
        return FALSE;
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(command), 1), 0);
    return TRUE;
}
