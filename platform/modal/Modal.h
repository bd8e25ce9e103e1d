// What the modal windows share: the owner they disable, dialog state, the
// message box, popup menus, menu items and accelerator entries. Internal to
// platform/; user-interface thread only unless a declaration says otherwise.
#pragma once

#include "platform/accelerators.h"
#include "platform/core/AreaState.h"
#include "platform/dialogs.h"
#include "platform/menus.h"
#include "platform/types.h"

#include <optional>
#include <string>
#include <vector>

// ---- The owner of a modal window

// Disables the owner while a modal window is open, and gives it back its
// input and focus afterwards, unless it was disabled before or is gone.
class ModalOwner {
public:
    explicit ModalOwner(HWND owner);
    ~ModalOwner(); // calls restore()
    ModalOwner(const ModalOwner&) = delete;
    ModalOwner& operator=(const ModalOwner&) = delete;
    // Enables the owner again (before the modal window goes, so that the
    // owner is what gets activated) and focuses it or its old focus child.
    void restore();

private:
    HWND owner_;
    HWND focus_;
    bool wasDisabled_;
    bool restored_ = false;
};

// The top-level window of the handle when it is one of the program's
// windows, else null.
HWND modalOwnerOf(HWND window);

// Places a top-level window of the size centred on the owner (on the work
// area without one), kept inside the work area. Returns its top-left corner.
POINT centredPosition(HWND owner, int width, int height);

// A new font as the system's message font; the caller deletes it.
HFONT createMessageFont();

// Marks the top-level window as a dialog of its owner for the window manager
// (WM_TRANSIENT_FOR and the dialog window type).
void markAsDialogOf(HWND window, HWND owner);

// ---- Dialogs

struct DialogState : AreaState {
    ~DialogState() override; // deletes the font, also when the windows were lost with the display
    HFONT font = nullptr;    // owned
    int baseX = 0;           // dialog base units of the font, in pixels
    int baseY = 0;
    bool ended = false;
    INT_PTR result = 0;
};

// Makes a window of the program a dialog; null when the window is gone.
DialogState* addDialogState(HWND dialog);

// The dialog window class's procedure, registered on first use.
void ensureDialogClass();

// ---- The message box

// The innermost message box window that is open, or null.
HWND openMessageBoxWindow();
// The OK button's rectangle in the box's client coordinates; FALSE when the
// window is not a message box.
BOOL messageBoxButtonRect(HWND box, RECT* rect);

// Draws the message-box icon of the MB_ICON* flags into a 32 x 32 top-down
// BGRA pixel block over the background colour. False for flags without an
// icon (nothing drawn).
bool drawMessageBoxIcon(UINT iconFlags, COLORREF background, DWORD* pixels);
constexpr int kMessageBoxIconSize = 32;

// ---- Menu items

// One item as the popup window shows it.
struct MenuItemView {
    UINT id = 0;    // the command (0 for separators and popups)
    UINT flags = 0; // MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_SEPARATOR, MF_POPUP
    HMENU popup = nullptr;
    std::u16string label;    // left part, "&" marks removed, "&&" as "&"
    std::u16string shortcut; // the part after "\t", drawn right-aligned
    int mnemonicIndex = -1;  // index in label of the underlined letter, or -1
};

// The items of the menu in order; nothing for an unknown handle.
std::optional<std::vector<MenuItemView>> menuItems(HMENU menu);

// Splits item text into label, shortcut and mnemonic as above.
MenuItemView splitMenuText(std::u16string_view text);

// True when the item can be chosen: not a separator, not greyed or disabled.
bool isChoosable(const MenuItemView& item);

// The position of the first choosable item whose mnemonic is the letter
// (compared without ASCII case), or -1.
int findMnemonic(const std::vector<MenuItemView>& items, char16_t letter);

// ---- The popup menu window

struct PopupMenuLayout {
    std::vector<RECT> items; // client rectangles, one per item, in order
    SIZE size{};             // the window's size
    int labelLeft = 0;       // where labels start
    int shortcutRight = 0;   // where right-aligned shortcut text ends
    int textHeight = 0;
};

// Measures the items with the font: text items one line high with room
// around, separators thin, the window as wide as the widest label plus the
// widest shortcut.
PopupMenuLayout layOutPopupMenu(const std::vector<MenuItemView>& items, HFONT font);

// Paints the menu's frame and items, the item at index hot highlighted (-1:
// none), into the popup window.
void paintPopupMenu(HWND window, const std::vector<MenuItemView>& items,
                    const PopupMenuLayout& layout, HFONT font, int hot);

// The popup menu window that is open, or null.
HWND openPopupMenuWindow();
// The open menu's layout; FALSE when no menu is open.
BOOL openPopupMenuLayout(PopupMenuLayout* layout);

// ---- Accelerator tables

// Copies the table's entries; false for an unknown table. Any thread.
bool acceleratorEntries(HACCEL table, std::vector<ACCEL>& entries);
