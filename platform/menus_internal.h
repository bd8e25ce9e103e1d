// Internal to platform/: what the popup-menu window needs to draw a menu and
// choose from it.
#pragma once

#include "platform/menus.h"

#include <optional>
#include <string>
#include <vector>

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
