// GetWindowLongPtrW / SetWindowLongPtrW and the window text.
#include "platform/core/WindowTable.h"
#include "platform/window_state/WindowStateHooks.h"

#include <algorithm>
#include <utility>

namespace {

// Maps the three DWLP indices onto dialogSlots. Any other index gives null, so unknown indices
// read as 0 and writes to them are dropped.
LONG_PTR* dialogSlot(WindowRecord* record, int index) {
    switch (index) {
    case DWLP_MSGRESULT:
        return &record->dialogSlots[0];
    case DWLP_DLGPROC:
        return &record->dialogSlots[1];
    case DWLP_USER:
        return &record->dialogSlots[2];
    default:
        return nullptr;
    }
}

// The new value is stored before applyStyleChange runs, so the hook already sees the updated
// record. The hook runs only on a real change and gets both the old and new values. Returns the
// old value.
LONG_PTR setStyle(WindowRecord* record, bool extended, LONG value) {
    LONG& slot = extended ? record->exStyle : record->style;
    const LONG old = slot;
    slot = value;
    if (old != value)
        applyStyleChange(record->handle, extended, old, value);
    return old;
}

} // namespace

// An unknown window reads 0 for every index. GWLP_HWNDPARENT returns the parent field, which is
// the X parent for child windows and the owner for top-level ones.
LONG_PTR GetWindowLongPtrW(HWND window, int index) {
    WindowRecord* record = findWindow(window);
    if (record == nullptr)
        return 0;
    switch (index) {
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(record->procedure);
    case GWLP_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(record->instance);
    case GWLP_HWNDPARENT:
        return reinterpret_cast<LONG_PTR>(record->parent);
    case GWLP_ID:
        return record->id;
    case GWL_STYLE:
        return record->style;
    case GWL_EXSTYLE:
        return record->exStyle;
    case GWLP_USERDATA:
        return record->userData;
    default:
        const LONG_PTR* slot = dialogSlot(record, index);
        return slot == nullptr ? 0 : *slot;
    }
}

// Each case returns the previous value. Indices without a case here, such as GWLP_HINSTANCE and
// GWLP_HWNDPARENT, go through dialogSlot and change nothing unless they are one of the three
// dialog indices.
LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value) {
    WindowRecord* record = findWindow(window);
    if (record == nullptr)
        return 0;
    switch (index) {
    case GWLP_WNDPROC:
        // The new procedure takes effect on the next callWindowProcedure for the window.
        return reinterpret_cast<LONG_PTR>(
            std::exchange(record->procedure, reinterpret_cast<WNDPROC>(value)));
    case GWLP_ID:
        return std::exchange(record->id, value);
    case GWL_STYLE:
        return setStyle(record, false, static_cast<LONG>(value));
    case GWL_EXSTYLE:
        return setStyle(record, true, static_cast<LONG>(value));
    case GWLP_USERDATA:
        return std::exchange(record->userData, value);
    default:
        LONG_PTR* slot = dialogSlot(record, index);
        return slot == nullptr ? 0 : std::exchange(*slot, value);
    }
}

// The text goes through WM_SETTEXT so the window procedure can see or handle it. The record's text
// is stored only when the message reaches defaultTextMessage.
BOOL SetWindowTextW(HWND window, LPCWSTR text) {
    if (findWindow(window) == nullptr)
        return FALSE;
    return SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

// The buffer is emptied before the window check, so an unknown window still leaves an empty
// string. maxCount goes out as wParam and includes the terminator.
int GetWindowTextW(HWND window, LPWSTR buffer, int maxCount) {
    if (buffer == nullptr || maxCount <= 0)
        return 0;
    buffer[0] = 0;
    if (findWindow(window) == nullptr)
        return 0;
    return static_cast<int>(SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(maxCount),
                                         reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthW(HWND window) {
    if (findWindow(window) == nullptr)
        return 0;
    return static_cast<int>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0));
}

// If there is no such item, GetDlgItem's null fails the check in SetWindowTextW, which returns
// FALSE.
BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) {
    return SetWindowTextW(GetDlgItem(dialog, id), text);
}

LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    const HWND item = GetDlgItem(dialog, id);
    return item == nullptr ? 0 : SendMessageW(item, message, wParam, lParam);
}

// The DefWindowProcW side of the text messages.
LRESULT defaultTextMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowRecord* record = findWindow(window);
    if (record == nullptr)
        return 0;
    // A null text clears the record's text. Only top-level windows pass their text on to
    // applyTitle.
    if (message == WM_SETTEXT) {
        const auto* text = reinterpret_cast<LPCWSTR>(lParam);
        record->text = text == nullptr ? std::u16string() : std::u16string(text);
        if ((record->style & WS_CHILD) == 0)
            applyTitle(window, record->text);
        return TRUE;
    }
    if (message == WM_GETTEXTLENGTH)
        return static_cast<LRESULT>(record->text.size());
    // Every message other than WM_SETTEXT and WM_GETTEXTLENGTH is treated as WM_GETTEXT here.
    auto* buffer = reinterpret_cast<LPWSTR>(lParam);
    if (buffer == nullptr || wParam == 0)
        return 0;
    // Example: with the text "Hello" and wParam 4, three characters "Hel" and a terminator are
    // written and 3 is returned. wParam 0 writes nothing.
    const size_t count = std::min<size_t>(record->text.size(), wParam - 1);
    std::copy_n(record->text.data(), count, buffer);
    buffer[count] = 0;
    return static_cast<LRESULT>(count);
}
