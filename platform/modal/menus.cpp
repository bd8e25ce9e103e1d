/*
 * Keeps menus in a map from handle to Menu, each handle being its Menu's address, and implements
 * the menu functions on them. An item either holds a command id or points to a popup menu that is
 * itself in the map. Items are found by position in one menu, or by command id through a
 * depth-first search of the popups. AppendMenuW refuses popups that would form a cycle, and
 * destroying a menu frees its popups recursively. menuItems turns a menu's items into the views
 * the popup window draws. The map has no lock.
 */
#include "platform/menus.h"

#include "platform/modal/Modal.h"
#include "platform/os/Os.h"
#include "platform/resources.h"

#include <memory>
#include <unordered_map>
#include <unordered_set>

namespace {

constexpr UINT kEnableBits = MF_GRAYED | MF_DISABLED;
// Returned when an item is not found; it is -1 as a UINT.
constexpr UINT kNoItem = 0xFFFFFFFF;

struct MenuItem {
    std::u16string text;
    UINT id = 0;
    UINT flags = 0;
    HMENU popup = nullptr;
};

struct Menu {
    std::vector<MenuItem> items;
};

// Live menus; a handle is the address of its Menu.
std::unordered_map<HMENU, std::unique_ptr<Menu>>& liveMenus() {
    // Each menu stays here, owned by the map, until destroyTree removes it.
    static std::unordered_map<HMENU, std::unique_ptr<Menu>> menus;
    return menus;
}

Menu* menuOf(HMENU handle) {
    auto found = liveMenus().find(handle);
    return found == liveMenus().end() ? nullptr : found->second.get();
}

HMENU newMenu() {
    auto menu = std::make_unique<Menu>();
    HMENU handle = reinterpret_cast<HMENU>(menu.get());
    liveMenus().emplace(handle, std::move(menu));
    return handle;
}

// An item's location: the menu holding it and its index. A null menu means not found.
struct Place {
    Menu* menu = nullptr;
    size_t index = 0;
};

// Depth-first, as Windows searches: an item before the popups after it.
Place findCommand(HMENU handle, UINT id, std::unordered_set<HMENU>& seen) {
    Menu* menu = menuOf(handle);
    // seen keeps the search from going round a popup that appears twice or in a cycle.
    if (!menu || !seen.insert(handle).second)
        return {};
    for (size_t i = 0; i < menu->items.size(); ++i) {
        const MenuItem& item = menu->items[i];
        // A popup item is searched inside and never matches the id itself.
        if (item.popup) {
            if (Place inner = findCommand(item.popup, id, seen); inner.menu)
                return inner;
        } else if (item.id == id && !(item.flags & MF_SEPARATOR)) {
            return {menu, i};
        }
    }
    return {};
}

Place findItem(HMENU handle, UINT item, UINT flags) {
    if (flags & MF_BYPOSITION) {
        Menu* menu = menuOf(handle);
        // A position at or beyond the item count is not found.
        if (!menu || item >= menu->items.size())
            return {};
        return {menu, item};
    }
    std::unordered_set<HMENU> seen;
    return findCommand(handle, item, seen);
}

MenuItem* itemAt(const Place& place) {
    return place.menu ? &place.menu->items[place.index] : nullptr;
}

void appendTemplateItems(HMENU handle, const std::vector<MenuItemTemplate>& items) {
    for (const MenuItemTemplate& source : items) {
        // A template item starts with MF_POPUP cleared, and the bit is set again only when a popup
        // menu is actually built. Separators lose their text and id.
        MenuItem item{source.text, source.id, source.flags & ~MF_POPUP, nullptr};
        if (source.flags & MF_SEPARATOR) {
            item = MenuItem{{}, 0, MF_SEPARATOR, nullptr};
        } else if (source.flags & MF_POPUP) {
            item.id = 0;
            item.flags |= MF_POPUP;
            // Each template popup gets a new menu, which is filled recursively before its item is
            // added.
            item.popup = newMenu();
            appendTemplateItems(item.popup, source.items);
        }
        menuOf(handle)->items.push_back(std::move(item));
    }
}

// True when target is from itself or lies in its popups at any depth. AppendMenuW uses it to
// refuse a popup that would contain the menu it is added to, e.g. appending A to a popup B that A
// already holds.
bool reaches(HMENU from, HMENU target, std::unordered_set<HMENU>& seen) {
    if (from == target)
        return true;
    Menu* menu = menuOf(from);
    if (!menu || !seen.insert(from).second)
        return false;
    for (const MenuItem& item : menu->items)
        if (item.popup && reaches(item.popup, target, seen))
            return true;
    return false;
}

void destroyTree(HMENU handle) {
    auto found = liveMenus().find(handle);
    if (found == liveMenus().end())
        return;
    // Unlisted first, so a popup that (wrongly) appears twice is freed once.
    std::unique_ptr<Menu> menu = std::move(found->second);
    liveMenus().erase(found);
    for (const MenuItem& item : menu->items)
        if (item.popup)
            destroyTree(item.popup);
}

} // namespace

bool registerMenuTemplate(LPCWSTR name, MenuTemplate menu) {
    auto object = std::make_shared<const MenuTemplate>(std::move(menu));
    return registerObjectResource(RT_MENU, name, object, sizeof(MenuTemplate), ResourceKind::Menu);
}

HMENU LoadMenuW(HINSTANCE module, LPCWSTR name) {
    auto source = static_cast<const MenuTemplate*>(
        findObjectResource(module, RT_MENU, name, ResourceKind::Menu));
    if (!source)
        return nullptr;
    HMENU handle = newMenu();
    appendTemplateItems(handle, source->items);
    return handle;
}

HMENU CreateMenu() {
    return newMenu();
}

HMENU CreatePopupMenu() {
    return newMenu();
}

BOOL AppendMenuW(HMENU handle, UINT flags, UINT_PTR idOrPopup, LPCWSTR text) {
    Menu* menu = menuOf(handle);
    if (!menu)
        return FALSE;
    MenuItem item{text ? std::u16string(text) : std::u16string(), static_cast<UINT>(idOrPopup),
                  flags & ~MF_BYPOSITION, nullptr};
    if (flags & MF_SEPARATOR) {
        item = MenuItem{{}, 0, MF_SEPARATOR, nullptr};
    } else if (flags & MF_POPUP) {
        HMENU popup = reinterpret_cast<HMENU>(idOrPopup);
        std::unordered_set<HMENU> seen;
        if (!menuOf(popup) || reaches(popup, handle, seen))
            return FALSE;
        item.id = 0;
        item.popup = popup;
    }
    menu->items.push_back(std::move(item));
    return TRUE;
}

BOOL IsMenu(HMENU menu) {
    return menuOf(menu) ? TRUE : FALSE;
}

HMENU GetSubMenu(HMENU menu, int position) {
    if (position < 0)
        return nullptr;
    // A non-popup item gives null, just as a missing position does.
    MenuItem* item = itemAt(findItem(menu, static_cast<UINT>(position), MF_BYPOSITION));
    return item ? item->popup : nullptr;
}

int GetMenuItemCount(HMENU handle) {
    Menu* menu = menuOf(handle);
    return menu ? static_cast<int>(menu->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
    if (position < 0)
        return kNoItem;
    MenuItem* item = itemAt(findItem(menu, static_cast<UINT>(position), MF_BYPOSITION));
    // Popup items report (UINT)-1, just as missing positions do.
    return !item || item->popup ? kNoItem : item->id;
}

UINT GetMenuState(HMENU menu, UINT id, UINT flags) {
    MenuItem* item = itemAt(findItem(menu, id, flags));
    if (!item)
        return kNoItem;
    if (!item->popup)
        return item->flags;
    UINT count = static_cast<UINT>(GetMenuItemCount(item->popup));
    // For a popup the item count goes above the low byte of the flags. E.g. a plain popup
    // (MF_POPUP, 0x10) with 3 items gives 0x310.
    return (count << 8) | (item->flags & 0xFF);
}

int GetMenuStringW(HMENU menu, UINT id, LPWSTR buffer, int size, UINT flags) {
    MenuItem* item = itemAt(findItem(menu, id, flags));
    if (!item)
        return 0;
    int length = static_cast<int>(item->text.size());
    // A null buffer or a non-positive size asks for the text length without copying anything.
    if (!buffer || size <= 0)
        return length;
    // One place is kept for the terminator. E.g. size 5 on "Open file" copies "Open" and returns
    // 4.
    int copied = std::min(length, size - 1);
    item->text.copy(buffer, static_cast<size_t>(copied));
    buffer[copied] = u'\0';
    return copied;
}

BOOL RemoveMenu(HMENU menu, UINT id, UINT flags) {
    Place place = findItem(menu, id, flags);
    if (!place.menu)
        return FALSE;
    // Only the item is removed; a popup it held stays in the map for the caller.
    place.menu->items.erase(place.menu->items.begin() + static_cast<long>(place.index));
    return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT id, UINT flags) {
    // The popup is read before the removal, since the item is gone afterwards.
    MenuItem* item = itemAt(findItem(menu, id, flags));
    HMENU popup = item ? item->popup : nullptr;
    if (!RemoveMenu(menu, id, flags))
        return FALSE;
    destroyTree(popup);
    return TRUE;
}

BOOL EnableMenuItem(HMENU menu, UINT id, UINT enable) {
    // Only the MF_BYPOSITION bit of enable decides how id is read, and only the grey and disabled
    // bits are changed.
    MenuItem* item = itemAt(findItem(menu, id, enable & MF_BYPOSITION));
    // A missing item gives -1. Otherwise the previous grey and disabled bits are returned.
    if (!item)
        return -1;
    UINT previous = item->flags & kEnableBits;
    item->flags = (item->flags & ~kEnableBits) | (enable & kEnableBits);
    return static_cast<BOOL>(previous);
}

BOOL DestroyMenu(HMENU menu) {
    if (!menuOf(menu))
        return FALSE;
    destroyTree(menu);
    return TRUE;
}

MenuItemView splitMenuText(std::u16string_view text) {
    MenuItemView view;
    // The text after the first tab becomes the shortcut as it stands, "&" included.
    size_t tab = text.find(u'\t');
    if (tab != std::u16string_view::npos) {
        view.shortcut = std::u16string(text.substr(tab + 1));
        text = text.substr(0, tab);
    }
    for (size_t i = 0; i < text.size(); ++i) {
        // A lone "&" at the end stays in the label.
        if (text[i] != u'&' || i + 1 == text.size()) {
            view.label += text[i];
            continue;
        }
        // E.g. "Save &As\tCtrl+S" gives label "Save As", mnemonic index 5 and shortcut "Ctrl+S".
        // Only the first marked letter counts.
        ++i; // "&&" is a plain "&"; "&x" marks x
        if (text[i] != u'&' && view.mnemonicIndex < 0)
            view.mnemonicIndex = static_cast<int>(view.label.size());
        view.label += text[i];
    }
    return view;
}

std::optional<std::vector<MenuItemView>> menuItems(HMENU handle) {
    Menu* menu = menuOf(handle);
    if (!menu)
        return std::nullopt;
    std::vector<MenuItemView> views;
    for (const MenuItem& item : menu->items) {
        MenuItemView view = splitMenuText(item.text);
        // A popup always reports id 0 and carries MF_POPUP, whatever its stored id and flags.
        view.id = item.popup ? 0 : item.id;
        view.flags = item.flags | (item.popup ? MF_POPUP : 0);
        view.popup = item.popup;
        views.push_back(std::move(view));
    }
    return views;
}

bool isChoosable(const MenuItemView& item) {
    return !(item.flags & (MF_SEPARATOR | kEnableBits));
}

int findMnemonic(const std::vector<MenuItemView>& items, char16_t letter) {
    auto fold = [](char16_t c) {
        // Only ASCII lowercase letters are folded; every other character is compared as it is.
        return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
    };
    for (size_t i = 0; i < items.size(); ++i) {
        const MenuItemView& item = items[i];
        if (isChoosable(item) && item.mnemonicIndex >= 0 &&
            fold(item.label[static_cast<size_t>(item.mnemonicIndex)]) == fold(letter))
            return static_cast<int>(i);
    }
    return -1;
}
