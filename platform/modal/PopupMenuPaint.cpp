// Drawing a popup menu's items.
#include "platform/gdi.h"
#include "platform/modal/Modal.h"
#include "platform/paint.h"

namespace {

constexpr COLORREF kBackground = RGB(242, 242, 242);
constexpr COLORREF kFrame = RGB(128, 128, 128);
constexpr COLORREF kText = RGB(0, 0, 0);
constexpr COLORREF kGreyText = RGB(160, 160, 160);
constexpr COLORREF kHotBackground = RGB(0, 120, 215);
constexpr COLORREF kHotText = RGB(255, 255, 255);
constexpr COLORREF kSeparator = RGB(200, 200, 200);

// Each call creates and deletes its own brush, so callers hold no GDI object.
void fill(HDC dc, const RECT& rect, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

void drawFrame(HDC dc, const SIZE& size) {
    // The outer one-pixel ring keeps the frame colour, and everything inside it is painted in the
    // background colour.
    fill(dc, RECT{0, 0, size.cx, size.cy}, kFrame);
    fill(dc, RECT{1, 1, size.cx - 1, size.cy - 1}, kBackground);
}

void underlineMnemonic(HDC dc, const MenuItemView& item, int left, int textTop, int textHeight) {
    // An index outside the label, including -1 for no mnemonic, draws nothing.
    if (item.mnemonicIndex < 0 || item.mnemonicIndex >= static_cast<int>(item.label.size()))
        return;
    SIZE before{0, 0};
    SIZE letter{0, 0};
    // The underline starts after the width of the text before the mnemonic and is as wide as that
    // one letter. Both widths are measured with the font already selected into the DC.
    GetTextExtentPoint32W(dc, item.label.c_str(), item.mnemonicIndex, &before);
    GetTextExtentPoint32W(dc, item.label.c_str() + item.mnemonicIndex, 1, &letter);
    const int y = textTop + textHeight * 17 / 20; // just below the baseline
    const RECT line{left + before.cx, y, left + before.cx + letter.cx, y + 1};
    fill(dc, line, item.flags & (MF_GRAYED | MF_DISABLED) ? kGreyText : kText);
}

void drawItem(HDC dc, const MenuItemView& item, const RECT& rect, const PopupMenuLayout& layout,
              bool hot) {
    if ((item.flags & MF_SEPARATOR) != 0) {
        const int middle = (rect.top + rect.bottom) / 2;
        fill(dc, RECT{rect.left + 4, middle, rect.right - 4, middle + 1}, kSeparator);
        return;
    }
    const bool grey = (item.flags & (MF_GRAYED | MF_DISABLED)) != 0;
    // The highlight fills the whole item rectangle before the text is drawn, since the text is
    // drawn with a transparent background.
    if (hot)
        fill(dc, rect, kHotBackground);
    // Highlighting takes precedence over greying, so a hot item is always drawn in the hot text
    // colour.
    const COLORREF color = hot ? kHotText : grey ? kGreyText : kText;
    SetTextColor(dc, color);
    const int textTop = rect.top + (rect.bottom - rect.top - layout.textHeight) / 2;
    // Label and shortcut share one box from labelLeft to shortcutRight, with the shortcut
    // right-aligned in it. DT_NOPREFIX keeps "&" literal, because splitMenuText has already
    // removed the marks and the underline is drawn by hand.
    RECT text{layout.labelLeft, rect.top, layout.shortcutRight, rect.bottom};
    const UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    DrawTextW(dc, item.label.c_str(), static_cast<int>(item.label.size()), &text, format | DT_LEFT);
    if (!item.shortcut.empty())
        DrawTextW(dc, item.shortcut.c_str(), static_cast<int>(item.shortcut.size()), &text,
                  format | DT_RIGHT);
    if ((item.flags & MF_CHECKED) != 0) {
        // The check mark is centred in the gutter to the left of the labels.
        RECT check{rect.left, rect.top, layout.labelLeft, rect.bottom};
        DrawTextW(dc, u"\u2713", 1, &check, format | DT_CENTER);
    }
    underlineMnemonic(dc, item, layout.labelLeft, textTop, layout.textHeight);
}

} // namespace

void paintPopupMenu(HWND window, const std::vector<MenuItemView>& items,
                    const PopupMenuLayout& layout, HFONT font, int hot) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    if (dc == nullptr)
        return;
    // The frame fills the whole window first; the font is selected only afterwards, since
    // drawFrame only fills rectangles.
    drawFrame(dc, layout.size);
    SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    // The loop stops at the shorter of the item list and the layout's rectangles, so neither
    // vector is indexed past its end.
    for (size_t i = 0; i < items.size() && i < layout.items.size(); ++i)
        drawItem(dc, items[i], layout.items[i], layout, static_cast<int>(i) == hot);
    EndPaint(window, &paint);
}
