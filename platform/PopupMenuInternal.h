// Internal to platform/: the layout of a popup menu's window, and the open
// menu for the tests that click on it.
#pragma once

#include "platform/menus_internal.h"

#include <vector>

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

// The popup menu window that is open, or null.
HWND openPopupMenuWindow();
// The open menu's layout; FALSE when no menu is open.
BOOL openPopupMenuLayout(PopupMenuLayout* layout);
