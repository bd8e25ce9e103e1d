// The dialog window class, its default handling, modal dialog boxes and the
// dialog manager's keys.
#include "platform/core/WindowTable.h"
#include "platform/gdi.h"
#include "platform/input.h"
#include "platform/modal/Modal.h"
#include "platform/window_state.h"

namespace {

// The state of a dialog window; null for other windows.
DialogState* dialogState(HWND dialog) {
    return existingAreaState<DialogState>(dialog, &WindowRecord::dialog);
}

constexpr LONG kButtonTypeMask = 0x0F;
constexpr LONG kDefaultPushButton = 0x01; // BS_DEFPUSHBUTTON
constexpr WORD kClicked = 0;              // BN_CLICKED

// Messages whose answer is the dialog procedure's return value itself rather
// than DWLP_MSGRESULT.
bool answersDirectly(UINT message) {
    // For these messages the procedure's result is passed back as is; for every other message the
    // procedure stores its answer under DWLP_MSGRESULT.
    return message == WM_INITDIALOG || message == WM_CTLCOLORSTATIC ||
           (message >= 0x0132 && message <= 0x0138) || message == 0x0037 /* WM_QUERYDRAGICON */;
}

void forgetDialog(HWND window) {
    if (WindowRecord* record = findWindow(window))
        record->dialog.reset();
}

// Asks the stored dialog procedure first. A FALSE return means unhandled, and DefDlgProcW's answer
// then replaces anything stored under DWLP_MSGRESULT.
LRESULT dialogWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto procedure = reinterpret_cast<DLGPROC>(GetWindowLongPtrW(window, DWLP_DLGPROC));
    LRESULT answer = 0;
    bool handled = false;
    if (procedure != nullptr) {
        // Cleared before each call so that an answer stored for an earlier message is not returned
        // for this one.
        SetWindowLongPtrW(window, DWLP_MSGRESULT, 0);
        const INT_PTR result = procedure(window, message, wParam, lParam);
        handled = result != FALSE;
        answer = answersDirectly(message) ? result : GetWindowLongPtrW(window, DWLP_MSGRESULT);
    }
    if (!handled)
        answer = DefDlgProcW(window, message, wParam, lParam);
    // WM_NCDESTROY is the last message, so the dialog state is dropped only after the procedure
    // and default handling have seen it. The reset also runs DialogState's destructor, which
    // deletes the font.
    if (message == WM_NCDESTROY)
        forgetDialog(window);
    return answer;
}

// Only an exact match of the low four style bits with BS_DEFPUSHBUTTON counts, and only for the
// BUTTON class.
bool isDefaultButton(HWND control) {
    const WindowRecord* record = findWindow(control);
    return record != nullptr && record->windowClass != nullptr &&
           findClass(u"BUTTON") == record->windowClass &&
           (record->style & kButtonTypeMask) == kDefaultPushButton;
}

// Returns the first child, in child-list order, that is a default push button, or null when there
// is none.
HWND defaultButton(HWND dialog) {
    const WindowRecord* record = findWindow(dialog);
    if (record == nullptr)
        return nullptr;
    for (HWND child : record->children)
        if (isDefaultButton(child))
            return child;
    return nullptr;
}

void sendCommand(HWND dialog, int id) {
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), kClicked),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// Returns true when the key was consumed, so IsDialogMessageW does not translate or dispatch it.
bool handleDialogKey(HWND dialog, WPARAM key) {
    if (key == VK_RETURN) {
        // Example: a default button with id 5 answers MAKELPARAM(5, DC_HASDEFID), so Enter sends
        // WM_COMMAND with id 5 and BN_CLICKED. With no default button the answer is 0 and IDOK is
        // sent.
        const LRESULT defId = SendMessageW(dialog, DM_GETDEFID, 0, 0);
        sendCommand(dialog, HIWORD(static_cast<ULONG_PTR>(defId)) == DC_HASDEFID
                                ? LOWORD(static_cast<ULONG_PTR>(defId))
                                : IDOK);
        return true;
    }
    if (key == VK_ESCAPE) {
        sendCommand(dialog, IDCANCEL);
        return true;
    }
    if (key == VK_TAB) {
        // GetKeyState is negative while Shift is down, so Shift+Tab moves backwards. Tab counts as
        // consumed even when no control can take focus.
        const HWND next = GetNextDlgTabItem(dialog, GetFocus(), GetKeyState(VK_SHIFT) < 0);
        if (next != nullptr)
            SetFocus(next);
        return true;
    }
    return false;
}

// Only controls that are tab stops, enabled and visible can receive focus by Tab.
bool tabStop(HWND control) {
    const WindowRecord* record = findWindow(control);
    return record != nullptr && (record->style & WS_TABSTOP) != 0 &&
           (record->style & WS_DISABLED) == 0 && (record->style & WS_VISIBLE) != 0;
}

struct ModalContext {
    HWND dialog;
};

// The modal loop stops once EndDialog has set ended, or when the dialog's state is gone because
// the window was destroyed.
bool modalDone(void* context) {
    const DialogState* state = dialogState(static_cast<ModalContext*>(context)->dialog);
    return state == nullptr || state->ended;
}

// Every message of the loop goes through IsDialogMessageW. It dispatches messages for the dialog
// and its children itself and returns FALSE for the rest.
bool modalFilter(MSG* message, void* context) {
    return IsDialogMessageW(static_cast<ModalContext*>(context)->dialog, message) != FALSE;
}

} // namespace

DialogState::~DialogState() {
    if (font != nullptr)
        DeleteObject(font);
}

DialogState* addDialogState(HWND dialog) {
    return areaState<DialogState>(dialog, &WindowRecord::dialog);
}

void ensureDialogClass() {
    if (const WindowClass* known = findClass(WC_DIALOG); known != nullptr && known->builtIn)
        return;
    WNDCLASSEXW info = builtInClassRecord(WC_DIALOG, dialogWindowProc, CS_DBLCLKS | CS_SAVEBITS);
    // Three pointer-sized slots back the DWLP_ offsets read and written with GetWindowLongPtrW and
    // SetWindowLongPtrW.
    info.cbWndExtra = 3 * sizeof(LONG_PTR);
    // A system colour index plus one is the form a class background brush takes for a system
    // colour.
    info.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<ULONG_PTR>(COLOR_BTNFACE + 1));
    registerBuiltInClass(info);
}

LRESULT DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    DialogState* state = dialogState(dialog);
    switch (message) {
    // Closing becomes an IDCANCEL command instead of destroying the window, so the dialog
    // procedure decides how the dialog ends.
    case WM_CLOSE:
        sendCommand(dialog, IDCANCEL);
        return 0;
    case DM_GETDEFID: {
        const HWND button = defaultButton(dialog);
        return button == nullptr ? 0
                                 : MAKELPARAM(static_cast<WORD>(GetDlgCtrlID(button)), DC_HASDEFID);
    }
    case WM_GETFONT:
        return state == nullptr ? 0 : reinterpret_cast<LRESULT>(state->font);
    // TRUE asks the creator to give focus to the control passed in wParam.
    case WM_INITDIALOG:
        return TRUE;
    default:
        return DefWindowProcW(dialog, message, wParam, lParam);
    }
}

// Only marks the dialog as ended and hides it. DialogBoxParamW reads the result and destroys the
// window after its loop returns. Fails for windows without dialog state.
BOOL EndDialog(HWND dialog, INT_PTR result) {
    DialogState* state = dialogState(dialog);
    if (state == nullptr)
        return FALSE;
    state->ended = true;
    state->result = result;
    ShowWindow(dialog, SW_HIDE);
    return TRUE;
}

INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC dialogProc,
                        LPARAM initParam) {
    const HWND dialog = CreateDialogParamW(instance, templateName, parent, dialogProc, initParam);
    // -1 keeps a creation failure apart from results passed to EndDialog.
    if (dialog == nullptr)
        return -1;
    // No loop runs in this case; the window is destroyed and the stored result is returned at
    // once.
    if (const DialogState* state = dialogState(dialog); state != nullptr && state->ended) {
        const INT_PTR early = state->result; // EndDialog during WM_INITDIALOG
        DestroyWindow(dialog);
        return early;
    }
    ModalOwner owner(GetParent(dialog));
    markAsDialogOf(dialog, GetParent(dialog));
    ShowWindow(dialog, SW_SHOWNORMAL);
    // Focus goes to the first tab stop, or to the dialog itself when there is none.
    if (const HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE))
        SetFocus(first);
    else
        SetFocus(dialog);
    ModalContext context{dialog};
    runNestedLoopWith(modalDone, &context, -1, modalFilter);
    const DialogState* state = dialogState(dialog);
    // 0 when the dialog state vanished during the loop without EndDialog having been called.
    const INT_PTR result = state != nullptr && state->ended ? state->result : 0;
    owner.restore();
    DestroyWindow(dialog);
    return result;
}

BOOL IsDialogMessageW(HWND dialog, MSG* message) {
    // Returns FALSE, leaving the message to the caller, when the window is not a dialog or the
    // message is for a window outside it.
    if (message == nullptr || dialogState(dialog) == nullptr ||
        (message->hwnd != dialog && !IsChild(dialog, message->hwnd)))
        return FALSE;
    if (message->message == WM_KEYDOWN && handleDialogKey(dialog, message->wParam))
        return TRUE;
    // All other messages for the dialog or its descendants are translated and dispatched here, so
    // the result is TRUE for each of them.
    TranslateMessage(message);
    DispatchMessageW(message);
    return TRUE;
}

BOOL MapDialogRect(HWND dialog, RECT* rect) {
    // Horizontal units are quarters of baseX and vertical ones eighths of baseY. With baseX 8 and
    // baseY 16, left 10 becomes 20 and top 8 becomes 16.
    const DialogState* state = dialogState(dialog);
    if (state == nullptr || rect == nullptr)
        return FALSE;
    *rect = RECT{rect->left * state->baseX / 4, rect->top * state->baseY / 8,
                 rect->right * state->baseX / 4, rect->bottom * state->baseY / 8};
    return TRUE;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    const WindowRecord* record = findWindow(dialog);
    if (record == nullptr || record->children.empty())
        return nullptr;
    // Walks a copy of the child list in child order, wrapping round at either end.
    const std::vector<HWND> children = record->children;
    const int count = static_cast<int>(children.size());
    int start = -1;
    for (int i = 0; i < count; ++i)
        if (children[static_cast<size_t>(i)] == control)
            start = i;
    const int step = previous ? -1 : 1;
    // A control that is not a child, null included, starts forward searches before the first child
    // and backward ones after the last. Example: three children, control at index 2, going
    // forward: the search tries 0, then 1, then 2. The control itself comes last and is returned
    // if it is the only tab stop.
    int position = start < 0 ? (previous ? 0 : count - 1) : start;
    for (int tries = 0; tries < count; ++tries) {
        position = (position + step + count) % count;
        if (tabStop(children[static_cast<size_t>(position)]))
            return children[static_cast<size_t>(position)];
    }
    return nullptr;
}
