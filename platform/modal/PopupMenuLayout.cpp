/*
 * Computes a popup menu's geometry from its items and font. A memory DC measures every label and
 * shortcut. The items are then stacked top-down inside a border: text items are one text line plus
 * padding high, and separators have a fixed height. Both the painter and the menu window's hit
 * testing use this result, so they see the same rectangles.
 */
#include "platform/gdi.h"
#include "platform/modal/Modal.h"

#include <algorithm>

namespace {

constexpr int kBorder = 2;
constexpr int kCheckGutter = 28;
constexpr int kShortcutGap = 32;
constexpr int kRightPadding = 20;
constexpr int kItemPadding = 8;
constexpr int kSeparatorHeight = 9;
constexpr int kMinimumWidth = 120;

int textWidth(HDC dc, const std::u16string& text) {
    SIZE size{0, 0};
    if (!text.empty())
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
}

} // namespace

PopupMenuLayout layOutPopupMenu(const std::vector<MenuItemView>& items, HFONT font) {
    PopupMenuLayout layout;
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, font);
    SIZE line{0, 0};
    // The height of "Ag" serves as the line height for every text item.
    GetTextExtentPoint32W(dc, u"Ag", 2, &line);
    int labels = 0;
    int shortcuts = 0;
    for (const MenuItemView& item : items) {
        labels = std::max(labels, textWidth(dc, item.label));
        shortcuts = std::max(shortcuts, textWidth(dc, item.shortcut));
    }
    DeleteDC(dc);
    layout.textHeight = line.cy;
    layout.labelLeft = kBorder + kCheckGutter;
    const int width = layout.labelLeft + labels + (shortcuts > 0 ? kShortcutGap + shortcuts : 0) +
                      kRightPadding + kBorder;
    // E.g. widest label 100 and widest shortcut 40: 2 + 28 + 100 + 32 + 40 + 20 + 2 = 224. With no
    // shortcut in any item the gap is dropped, giving 152. Anything under 120 is raised to 120.
    layout.size.cx = std::max(width, kMinimumWidth);
    layout.shortcutRight = layout.size.cx - kBorder - kRightPadding;
    int top = kBorder;
    for (const MenuItemView& item : items) {
        const bool separator = (item.flags & MF_SEPARATOR) != 0;
        const int height = separator ? kSeparatorHeight : line.cy + kItemPadding;
        layout.items.push_back(RECT{kBorder, top, layout.size.cx - kBorder, top + height});
        top += height;
    }
    layout.size.cy = top + kBorder;
    return layout;
}
