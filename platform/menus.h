// Menus: the Windows menu object model. Menus come from templates declared in
// C++ and registered as RT_MENU resources, or are built with AppendMenuW.
// Item text keeps its "&" mnemonic marks and its "\t" right-aligned part.
// Menus belong to the user-interface thread: call these there only.
#pragma once

#include "platform/types.h"

#include <string>
#include <vector>

constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_HILITE = 0x0080;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;

// One item of a menu template. A popup item (MF_POPUP) holds its items and
// has no id; a separator (MF_SEPARATOR) has neither text nor id.
struct MenuItemTemplate {
    std::u16string text;
    UINT id = 0;
    UINT flags = MF_STRING; // MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_POPUP, MF_SEPARATOR
    std::vector<MenuItemTemplate> items;
};

// Shorthands for declaring templates.
inline MenuItemTemplate menuItem(std::u16string text, UINT id, UINT flags = MF_STRING) {
    return MenuItemTemplate{std::move(text), id, flags, {}};
}
inline MenuItemTemplate menuSeparator() {
    return MenuItemTemplate{{}, 0, MF_SEPARATOR, {}};
}
inline MenuItemTemplate menuPopup(std::u16string text, std::vector<MenuItemTemplate> items) {
    return MenuItemTemplate{std::move(text), 0, MF_POPUP, std::move(items)};
}

struct MenuTemplate {
    std::vector<MenuItemTemplate> items;
};

// Registers a menu template as an RT_MENU resource (copied). False when the
// name is taken or empty. Any thread, typically static initialisation.
bool registerMenuTemplate(LPCWSTR name, MenuTemplate menu);

// A new menu built from the registered template; null when there is none.
// The caller destroys it with DestroyMenu.
HMENU LoadMenuW(HINSTANCE module, LPCWSTR name);

// A new empty menu (CreatePopupMenu: for use as a popup). Never null.
HMENU CreateMenu();
HMENU CreatePopupMenu();

// Appends an item: text with MF_STRING, a separator with MF_SEPARATOR (text
// ignored), or, with MF_POPUP, the menu handle passed as idOrPopup, which is
// then destroyed with this menu. FALSE for an unknown menu or popup handle.
BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCWSTR text);

// TRUE for a live menu handle.
BOOL IsMenu(HMENU menu);

// The popup menu of the item at the position; null for a plain item, a
// position out of range or an unknown menu.
HMENU GetSubMenu(HMENU menu, int position);

// The number of items; -1 for an unknown menu.
int GetMenuItemCount(HMENU menu);

// The id of the item at the position; 0xFFFFFFFF for a popup item, a position
// out of range or an unknown menu (0 for a separator).
UINT GetMenuItemID(HMENU menu, int position);

// The item's flags (MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_SEPARATOR,
// MF_POPUP with the popup's item count in the high byte), found by command
// (searching popups too) or by position; 0xFFFFFFFF when there is no such item.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);

// Copies the item's text, zero-terminated and cut to fit, into buffer; with a
// null buffer or size 0 returns the text's length. Returns the characters
// copied, 0 for a missing item.
int GetMenuStringW(HMENU menu, UINT item, LPWSTR buffer, int size, UINT flags);

// Takes the item out of the menu, by command (searching popups too, first
// match) or by position. A removed popup stays alive for the caller to
// destroy. FALSE when there is no such item.
BOOL RemoveMenu(HMENU menu, UINT item, UINT flags);

// As RemoveMenu, but destroys a removed popup.
BOOL DeleteMenu(HMENU menu, UINT item, UINT flags);

// Sets MF_ENABLED, MF_GRAYED and/or MF_DISABLED on the item, by command or
// by position. Returns the previous MF_GRAYED | MF_DISABLED bits, or -1 when
// there is no such item.
BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable);

// Destroys the menu and the popups it holds, each once. FALSE for an unknown
// or already destroyed menu.
BOOL DestroyMenu(HMENU menu);
