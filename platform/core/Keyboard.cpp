// X11 key events into WM_KEYDOWN / WM_CHAR and their system forms.
#include "platform/core/Keyboard.h"

#include "platform/core/EventTranslator.h"
#include "platform/core/MessageQueue.h"
#include "platform/core/Mouse.h"
#include "platform/core/WindowTable.h"
#include "platform/core/X11Connection.h"
#include "platform/input.h"

#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <array>
#include <deque>

namespace {

// Key states (0x80 down, 0x01 toggled), twice over: as the X events read so
// far leave them, and as GetKeyState reports them, which follows the key
// messages the program has taken from the queue. Keys read ahead of the
// program (a quick Ctrl+O is read whole at once) must not change what an
// earlier key message sees.
using KeyStates = std::array<BYTE, 256>;
KeyStates keyState{};
// reportedState changes only in keyMessageTaken; keyState changes as each X event is translated.
KeyStates reportedState{};

// The state after each queued key message, until the message is taken.
struct KeyStateSnapshot {
    // Found again in keyMessageTaken by hwnd, message, lParam and time together.
    MSG message;
    KeyStates state;
};
// Capped at 256; past that the oldest states are lost and GetKeyState never reports them.
std::deque<KeyStateSnapshot> snapshots;

struct TypedCharacter {
    HWND window;
    LPARAM lParam;
    DWORD time;
    char16_t character;
};
// TranslateMessage finds the character here by window, lParam and time, since MSG has no room for
// it; capped at 64 entries.
std::deque<TypedCharacter> typed; // characters of recent key-down messages

struct KeysymVk {
    KeySym keysym;
    int vk;
    bool extended;
};

// Keysyms first to last are the virtual keys from vk on.
struct KeysymRange {
    // Inclusive on both ends.
    KeySym first, last;
    int vk;
    bool extended;
};

constexpr KeysymRange range(KeySym first, KeySym last, int firstVk) {
    return {first, last, firstVk, false};
}

constexpr KeysymRange key(KeySym keysym, int vk, bool extended = false) {
    return {keysym, keysym, vk, extended};
}

// Searched in order and the first match wins; a keysym not listed gives vk 0, which
// translateKeyEvent does not queue. XK_c falls in the first range and gives 'A' + 2, which is 'C';
// XK_F3 gives VK_F1 + 2.
constexpr KeysymRange kKeys[] = {
    range(XK_a, XK_z, 'A'),
    range(XK_A, XK_Z, 'A'),
    range(XK_0, XK_9, '0'),
    range(XK_F1, XK_F24, VK_F1),
    range(XK_KP_0, XK_KP_9, VK_NUMPAD0),
    key(XK_space, VK_SPACE),
    key(XK_Return, VK_RETURN),
    key(XK_KP_Enter, VK_RETURN, true),
    key(XK_Escape, VK_ESCAPE),
    key(XK_Tab, VK_TAB),
    key(XK_ISO_Left_Tab, VK_TAB),
    key(XK_BackSpace, VK_BACK),
    key(XK_Left, VK_LEFT, true),
    key(XK_Right, VK_RIGHT, true),
    key(XK_Up, VK_UP, true),
    key(XK_Down, VK_DOWN, true),
    key(XK_Prior, VK_PRIOR, true),
    key(XK_Next, VK_NEXT, true),
    key(XK_Home, VK_HOME, true),
    key(XK_End, VK_END, true),
    key(XK_Insert, VK_INSERT, true),
    key(XK_Delete, VK_DELETE, true),
    key(XK_Pause, VK_PAUSE),
    key(XK_Print, VK_SNAPSHOT, true),
    key(XK_Shift_L, VK_SHIFT),
    key(XK_Shift_R, VK_SHIFT),
    key(XK_Control_L, VK_CONTROL),
    key(XK_Control_R, VK_CONTROL, true),
    key(XK_Alt_L, VK_MENU),
    key(XK_Alt_R, VK_MENU, true),
    key(XK_Meta_L, VK_MENU),
    key(XK_Super_L, VK_LWIN, true),
    key(XK_Super_R, VK_RWIN, true),
    key(XK_Menu, VK_APPS, true),
    key(XK_Caps_Lock, VK_CAPITAL),
    key(XK_Num_Lock, VK_NUMLOCK, true),
    key(XK_Scroll_Lock, VK_SCROLL),
    key(XK_semicolon, VK_OEM_1),
    key(XK_equal, VK_OEM_PLUS),
    key(XK_comma, VK_OEM_COMMA),
    key(XK_minus, VK_OEM_MINUS),
    key(XK_period, VK_OEM_PERIOD),
    key(XK_slash, VK_OEM_2),
    key(XK_grave, VK_OEM_3),
    key(XK_bracketleft, VK_OEM_4),
    key(XK_backslash, VK_OEM_5),
    key(XK_bracketright, VK_OEM_6),
    key(XK_apostrophe, VK_OEM_7),
    key(XK_less, VK_OEM_102),
    key(XK_KP_Multiply, VK_MULTIPLY),
    key(XK_KP_Add, VK_ADD),
    key(XK_KP_Subtract, VK_SUBTRACT),
    key(XK_KP_Decimal, VK_DECIMAL),
    key(XK_KP_Divide, VK_DIVIDE, true),
};

// The virtual key of the key's unshifted symbol, as Windows names keys by
// position on a US layout.
KeysymVk keyOf(Display* display, unsigned keycode) {
    // Group 0, level 0 is the unshifted symbol, so Shift+1 still yields '1' rather than '!'.
    const KeySym keysym = XkbKeycodeToKeysym(display, static_cast<KeyCode>(keycode), 0, 0);
    for (const KeysymRange& entry : kKeys)
        if (keysym >= entry.first && keysym <= entry.last)
            return {keysym, entry.vk + static_cast<int>(keysym - entry.first), entry.extended};
    return {keysym, 0, false};
}

char16_t typedCharacter(XKeyEvent& event) {
    char text[8] = {};
    KeySym keysym = NoSymbol;
    const int length = XLookupString(&event, text, sizeof text, &keysym, nullptr);
    // Keysyms of the form 0x01000000 plus a code point are Unicode keysyms; those inside the
    // 16-bit range are returned as that code point.
    if ((keysym & 0xFF000000UL) == 0x01000000UL && (keysym & 0xFFFFFF) < 0x10000)
        return static_cast<char16_t>(keysym & 0xFFFF);
    if (length == 1) // Latin-1, control characters included (Ctrl+O is 0x0F)
        return static_cast<char16_t>(static_cast<unsigned char>(text[0]));
    // 0 means no character; TranslateMessage then queues no WM_CHAR.
    return 0;
}

void setKey(int vk, bool down) {
    // The mask keeps any int inside the 256-entry table.
    BYTE& state = keyState[static_cast<size_t>(vk) & 0xFF];
    // The toggle bit flips only on a press from the up state, so auto-repeated presses of Caps
    // Lock toggle it once.
    if (down && (state & 0x80) == 0)
        state ^= 0x01;
    state = static_cast<BYTE>(down ? (state | 0x80) : (state & ~0x80));
}

void noteKey(int vk, bool down) {
    setKey(vk, down);
    const auto side = [&](int left, int right) {
        setKey(left, down);
        setKey(right, down);
    };
    // The table maps both physical sides to the generic key, so both side keys follow it.
    if (vk == VK_SHIFT)
        side(VK_LSHIFT, VK_RSHIFT);
    else if (vk == VK_CONTROL)
        side(VK_LCONTROL, VK_RCONTROL);
    else if (vk == VK_MENU)
        side(VK_LMENU, VK_RMENU);
}

// Modifier state from the event, so that keys pressed before the window
// had focus still count.
void noteModifiers(unsigned state) {
    setKey(VK_SHIFT, (state & ShiftMask) != 0);
    setKey(VK_CONTROL, (state & ControlMask) != 0);
    setKey(VK_MENU, (state & Mod1Mask) != 0);
}

// Repeat count 1 sits in the low word and the scan code in bits 16 to 23; X keycodes start at 8,
// so keycode 38 gives 30 << 16.
LPARAM keyLParam(unsigned keycode, bool extended, bool alt, bool wasDown, bool up) {
    LPARAM value = 1 | (static_cast<LPARAM>((keycode - 8) & 0xFF) << 16);
    if (extended)
        value |= KF_EXTENDED_BIT;
    if (alt)
        value |= KF_ALTDOWN_BIT;
    if (wasDown)
        value |= KF_REPEAT_BIT;
    if (up)
        value |= KF_UP_BIT;
    return value;
}

void rememberCharacter(HWND window, LPARAM lParam, DWORD time, char16_t character) {
    typed.push_back({window, lParam, time, character});
    if (typed.size() > 64)
        typed.pop_front();
}

} // namespace

void translateKeyEvent(XKeyEvent& event) {
    // Set once, for the first event's display. With detectable auto-repeat a held key gives
    // repeated KeyPress events with no KeyRelease between them, which is what lets wasDown mark
    // repeats.
    static const bool detectable = XkbSetDetectableAutoRepeat(event.display, True, nullptr);
    (void)detectable;
    const bool down = event.type == KeyPress;
    const KeysymVk key = keyOf(event.display, event.keycode);
    noteModifiers(event.state);
    // The event's state holds the modifiers from before this event, so a press of Alt itself is
    // counted by the second test.
    const bool alt = (event.state & Mod1Mask) != 0 || (key.vk == VK_MENU && down);
    // Read before noteKey, so it tells whether this press repeats a key already held.
    const bool wasDown = key.vk != 0 && (keyState[static_cast<size_t>(key.vk)] & 0x80) != 0;
    if (key.vk != 0)
        noteKey(key.vk, down);
    const HWND focus = GetFocus();
    const HWND target = inputTarget(focus != nullptr ? focus : hwndFromXid(event.window));
    // Key state has already been updated, so it stays right even when no message is queued.
    if (target == nullptr || key.vk == 0)
        return;
    const bool system = alt || key.vk == VK_F10;
    const UINT message =
        down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    const LPARAM lParam =
        keyLParam(event.keycode, key.extended, alt && !(down && key.vk == VK_MENU),
                  down ? wasDown : true, !down);
    const DWORD time = messageTime();
    // The character is taken now because XLookupString needs the X event, which is gone by the
    // time TranslateMessage runs.
    if (down)
        rememberCharacter(target, lParam, time, typedCharacter(event));
    const MSG queued{target, message, static_cast<WPARAM>(key.vk), lParam, time, {}};
    // The snapshot includes this key's change, so GetKeyState reports it once this message is
    // taken.
    snapshots.push_back({queued, keyState});
    if (snapshots.size() > 256)
        snapshots.pop_front();
    enqueueMessage(queued);
}

void keyMessageTaken(const MSG& message) {
    // WM_CHAR and WM_SYSCHAR fall inside this range but never match a snapshot.
    if (message.message < WM_KEYDOWN || message.message > WM_SYSKEYUP)
        return;
    for (auto it = snapshots.begin(); it != snapshots.end(); ++it)
        if (it->message.hwnd == message.hwnd && it->message.message == message.message &&
            it->message.lParam == message.lParam && it->message.time == message.time) {
            reportedState = it->state;
            // Older snapshots go as well, so a key message taken out of order leaves earlier
            // states unreported.
            snapshots.erase(snapshots.begin(), it + 1);
            return;
        }
}

BOOL TranslateMessage(const MSG* message) {
    if (message == nullptr)
        return FALSE;
    const UINT kind = message->message;
    if (kind != WM_KEYDOWN && kind != WM_SYSKEYDOWN)
        return (kind == WM_KEYUP || kind == WM_SYSKEYUP) ? TRUE : FALSE;
    for (const TypedCharacter& entry : typed)
        if (entry.window == message->hwnd && entry.lParam == message->lParam &&
            entry.time == message->time && entry.character != 0) {
            const UINT charMessage = kind == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
            // Put at the front so the character is the next message taken, ahead of later keys.
            // With no matching entry, nothing is queued and TRUE is still returned.
            enqueueMessageFirst(MSG{message->hwnd, charMessage, entry.character, message->lParam,
                                    message->time, message->pt});
            break;
        }
    return TRUE;
}

SHORT GetKeyState(int virtualKey) {
    const BYTE state = reportedState[static_cast<size_t>(virtualKey) & 0xFF];
    // Down becomes 0x8000 and toggled becomes 0x0001; Caps Lock up but toggled gives 0x0001.
    return static_cast<SHORT>(((state & 0x80) ? 0x8000 : 0) | (state & 0x01));
}

SHORT GetAsyncKeyState(int virtualKey) {
    Display* display = x11Display();
    if (display == nullptr)
        return 0;
    char keys[32];
    // Asks the server for the live key map, one bit per keycode, so unlike GetKeyState this
    // ignores the queue.
    XQueryKeymap(display, keys);
    for (int code = 8; code < 256; ++code)
        if ((keys[code / 8] & (1 << (code % 8))) != 0) {
            const int vk = keyOf(display, static_cast<unsigned>(code)).vk;
            const bool sideMatch =
                (virtualKey == VK_LSHIFT || virtualKey == VK_RSHIFT) && vk == VK_SHIFT;
            if (vk == virtualKey || sideMatch)
                return static_cast<SHORT>(0x8000);
        }
    return 0;
}
