// CreateDialogParamW: a dialog window and its controls from a template, in
// dialog units of the template's font.
#include "platform/core/WindowTable.h"
#include "platform/gdi.h"
#include "platform/modal/Modal.h"
#include "platform/resources.h"
#include "platform/window_state.h"

#include <algorithm>

namespace {

constexpr int kScreenDpi = 96;

// Returns a new font that the caller owns. It is the default GUI font, replaced by the template's
// own description when DS_SETFONT is set with a positive point size.
HFONT templateFont(const DialogTemplate& dialog) {
    LOGFONTW font = defaultGuiLogFont();
    if ((dialog.style & DS_SETFONT) != 0 && dialog.pointSize > 0) {
        // Converts points to pixels at 96 per inch, rounded to nearest; the negative height
        // selects by character height. Example: 9 points gives (864 + 36) / 72 = 12, so lfHeight
        // is -12.
        font.lfHeight = -((dialog.pointSize * kScreenDpi + 36) / 72);
        font.lfWeight = dialog.weight;
        font.lfItalic = dialog.italic;
        font.lfCharSet = dialog.charSet;
        const size_t length = std::min<size_t>(dialog.fontFace.size(), LF_FACESIZE - 1);
        // The face name is cut to LF_FACESIZE - 1 characters and the array is zero-filled first,
        // so the name ends in a terminator.
        std::fill(std::begin(font.lfFaceName), std::end(font.lfFaceName), u'\0');
        std::copy_n(dialog.fontFace.begin(), length, font.lfFaceName);
    }
    return CreateFontIndirectW(&font);
}

// Average width over the letters, rounded as Windows does, and the height.
SIZE baseUnits(HFONT font) {
    static const char16_t letters[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, font);
    SIZE size{0, 0};
    GetTextExtentPoint32W(dc, letters, 52, &size);
    DeleteDC(dc);
    // All 52 letters are measured in one string, so cx / 26 is twice the average width, and (+1) /
    // 2 halves it, rounding up. Example: 312 pixels gives 12, then 6.
    return SIZE{(size.cx / 26 + 1) / 2, size.cy};
}

// Right and bottom come from x + cx and y + cy, so rounding errors do not add up. Example: baseX
// 6, x 10, cx 50 gives left 15 and right 90.
RECT toPixels(const DialogState& state, int x, int y, int cx, int cy) {
    return RECT{x * state.baseX / 4, y * state.baseY / 8, (x + cx) * state.baseX / 4,
                (y + cy) * state.baseY / 8};
}

POINT popupPosition(const DialogTemplate& dialog, HWND owner, const RECT& pixels) {
    const int width = pixels.right - pixels.left;
    const int height = pixels.bottom - pixels.top;
    // DS_CENTER centres the dialog over the owner. Otherwise the template position is relative to
    // the owner's client area. It is taken as screen coordinates with DS_ABSALIGN or when there is
    // no owner.
    if ((dialog.style & DS_CENTER) != 0)
        return centredPosition(owner, width, height);
    POINT at{pixels.left, pixels.top};
    if (owner != nullptr && (dialog.style & DS_ABSALIGN) == 0)
        ClientToScreen(owner, &at);
    return at;
}

HWND createFrame(const DialogTemplate& dialog, HINSTANCE instance, HWND parent,
                 const DialogState& state) {
    const bool child = (dialog.style & WS_CHILD) != 0;
    const RECT pixels = toPixels(state, dialog.x, dialog.y, dialog.cx, dialog.cy);
    // A child dialog sits in its parent at the template position; a popup gets
    // modalOwnerOf(parent) as its owner.
    const HWND owner = child ? parent : modalOwnerOf(parent);
    const POINT at = child ? POINT{pixels.left, pixels.top} : popupPosition(dialog, owner, pixels);
    // WS_VISIBLE is removed so nothing shows before the controls exist and WM_INITDIALOG has run;
    // CreateDialogParamW shows the window afterwards if the template asked for it.
    return CreateWindowExW(dialog.exStyle, WC_DIALOG, dialog.title.c_str(),
                           dialog.style & ~static_cast<DWORD>(WS_VISIBLE), at.x, at.y,
                           pixels.right - pixels.left, pixels.bottom - pixels.top, owner, nullptr,
                           instance, nullptr);
}

bool createControls(HWND window, const DialogTemplate& dialog, HINSTANCE instance,
                    const DialogState& state) {
    // Controls are created in template order, each forced to WS_CHILD with its id passed as the
    // menu handle. The first failure stops the loop and makes the whole creation fail.
    for (const DialogItemTemplate& item : dialog.items) {
        const RECT r = toPixels(state, item.x, item.y, item.cx, item.cy);
        const HWND control = CreateWindowExW(
            item.exStyle, item.className.c_str(), item.text.c_str(), item.style | WS_CHILD, r.left,
            r.top, r.right - r.left, r.bottom - r.top, window,
            reinterpret_cast<HMENU>(static_cast<UINT_PTR>(item.id)), instance, nullptr);
        if (control == nullptr)
            return false;
        // FALSE skips a redraw, since the dialog is still hidden at this point.
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(state.font), FALSE);
    }
    return true;
}

// Picks the control handed to WM_INITDIALOG: the first tab stop, else the first child, else null.
HWND firstControl(HWND dialog) {
    const HWND tabStop = GetNextDlgTabItem(dialog, nullptr, FALSE);
    if (tabStop != nullptr)
        return tabStop;
    const WindowRecord* record = findWindow(dialog);
    return record == nullptr || record->children.empty() ? nullptr : record->children.front();
}

} // namespace

HWND CreateDialogParamW(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC dialogProc,
                        LPARAM initParam) {
    const DialogTemplate* dialog = findDialogTemplate(instance, templateName);
    if (dialog == nullptr)
        return nullptr;
    ensureDialogClass();
    DialogState prepared;
    prepared.font = templateFont(*dialog);
    const SIZE units = baseUnits(prepared.font);
    // At least 1, so that scaling cannot collapse every dialog-unit size to zero.
    prepared.baseX = std::max<int>(1, units.cx);
    prepared.baseY = std::max<int>(1, units.cy);
    const HWND window = createFrame(*dialog, instance, parent, prepared);
    // If the window or its state cannot be made, prepared's destructor deletes the font on return.
    DialogState* made = window != nullptr ? addDialogState(window) : nullptr;
    if (made == nullptr)
        return nullptr;
    DialogState& state = *made;
    state = prepared;
    prepared.font = nullptr; // the window's state owns it now
    // Set before WM_SETFONT is sent, so the procedure already receives that message.
    SetWindowLongPtrW(window, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(dialogProc));
    if ((dialog->style & DS_SETFONT) != 0)
        SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(state.font), FALSE);
    if (!createControls(window, *dialog, instance, state)) {
        DestroyWindow(window);
        return nullptr;
    }
    const HWND first = firstControl(window);
    const LRESULT focusFirst =
        SendMessageW(window, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), initParam);
    // The procedure may destroy the window while handling WM_INITDIALOG; then nothing is returned.
    if (findWindow(window) == nullptr)
        return nullptr;
    // Without WS_VISIBLE in the template the window stays hidden here; DialogBoxParamW shows it
    // itself.
    if ((dialog->style & WS_VISIBLE) != 0) {
        ShowWindow(window, SW_SHOWNORMAL);
        // A FALSE answer to WM_INITDIALOG leaves focus wherever the procedure put it.
        if (focusFirst != FALSE && first != nullptr)
            SetFocus(first);
    }
    return window;
}

LONG GetDialogBaseUnits() {
    const LOGFONTW description = defaultGuiLogFont();
    HFONT font = CreateFontIndirectW(&description);
    const SIZE units = baseUnits(font);
    DeleteObject(font);
    // Width goes in the low word and height in the high word.
    return static_cast<LONG>(MAKELPARAM(static_cast<WORD>(units.cx), static_cast<WORD>(units.cy)));
}
