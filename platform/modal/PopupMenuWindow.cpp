// TrackPopupMenu: an override-redirect window that draws the menu's items,
// with the pointer and keyboard grabbed, in a nested loop.
#include "platform/core/WindowTable.h"
#include "platform/core/X11Connection.h"
#include "platform/gdi.h"
#include "platform/input.h"
#include "platform/modal/Modal.h"
#include "platform/paint.h"
#include "platform/popupmenu.h"
#include "platform/window_state.h"

#include <algorithm>

namespace {

// The menu window class is registered under this name. registerMenuClass skips registration when a
// built-in class with this name already exists.
constexpr LPCWSTR kClassName = u"#32768";

// State of one TrackPopupMenuEx call, which lives on that call's stack. The window procedure
// reaches it through session. done and chosen carry the loop's result, and hot is the highlighted
// item or -1. A button release chooses an item only once pressed shows that a button went down
// during this session.
struct MenuSession {
    HMENU menu = nullptr;
    HWND owner = nullptr;
    HWND window = nullptr;
    UINT flags = 0;
    std::vector<MenuItemView> items;
    PopupMenuLayout layout;
    HFONT font = nullptr;
    int hot = -1;
    bool pressed = false;
    bool done = false;
    UINT chosen = 0;
};

// Points to the running menu, if any. While it is set, TrackPopupMenuEx refuses to start another
// menu.
MenuSession* session = nullptr;

// The nested loop sees done on its next check. An id of 0 means nothing was chosen.
void finish(MenuSession& menu, UINT id) {
    menu.done = true;
    menu.chosen = id;
}

// The window is repainted only when the highlight actually changes. It is invalidated without
// erasing.
void setHot(MenuSession& menu, int position) {
    if (menu.hot == position)
        return;
    menu.hot = position;
    InvalidateRect(menu.window, nullptr, FALSE);
}

// The item under the client point: its position, -1 on the frame, -2 outside.
int itemAt(const MenuSession& menu, int x, int y) {
    // A point inside the window but on the border, between item rectangles, gives -1.
    if (x < 0 || y < 0 || x >= menu.layout.size.cx || y >= menu.layout.size.cy)
        return -2;
    for (size_t i = 0; i < menu.layout.items.size(); ++i) {
        if (PtInRect(&menu.layout.items[i], POINT{x, y}))
            return static_cast<int>(i);
    }
    return -1;
}

// The border and outside positions are negative, so they are never choosable.
bool choosableAt(const MenuSession& menu, int position) {
    return position >= 0 && isChoosable(menu.items[static_cast<size_t>(position)]);
}

void handleMouse(MenuSession& menu, UINT message, LPARAM lParam) {
    const int position = itemAt(menu, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    // A right-button release counts only with TPM_RIGHTBUTTON; without it, only the left button
    // chooses.
    const bool up =
        message == WM_LBUTTONUP || (message == WM_RBUTTONUP && (menu.flags & TPM_RIGHTBUTTON) != 0);
    if (message == WM_MOUSEMOVE) {
        setHot(menu, choosableAt(menu, position) ? position : -1);
    } else if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN ||
               message == WM_MBUTTONDOWN) {
        // A press outside the window dismisses the menu. Any press, inside or out, arms the next
        // release.
        if (position == -2)
            finish(menu, 0);
        menu.pressed = true;
    } else if (up && menu.pressed && choosableAt(menu, position)) {
        finish(menu, menu.items[static_cast<size_t>(position)].id);
    }
}

// Moves the highlight by step with wrap-around, skipping items that cannot be chosen. It makes at
// most count tries, so a menu without a choosable item keeps its highlight. With no highlight,
// down starts at the first item and up at the last. E.g. 4 items, hot 0, step -1: (0 - 1 + 4) % 4
// = 3.
void moveHot(MenuSession& menu, int step) {
    const int count = static_cast<int>(menu.items.size());
    int position = menu.hot;
    for (int tries = 0; tries < count; ++tries) {
        position = position < 0 ? (step > 0 ? 0 : count - 1) : (position + step + count) % count;
        if (choosableAt(menu, position)) {
            setHot(menu, position);
            return;
        }
    }
}

void handleKey(MenuSession& menu, WPARAM key) {
    // Alt and F10 close the menu just as Escape does, choosing nothing.
    if (key == VK_ESCAPE || key == VK_MENU || key == VK_F10) {
        finish(menu, 0);
    } else if (key == VK_UP || key == VK_DOWN) {
        moveHot(menu, key == VK_UP ? -1 : 1);
    } else if (key == VK_RETURN) {
        // Enter with no choosable highlight closes the menu with 0.
        finish(menu,
               choosableAt(menu, menu.hot) ? menu.items[static_cast<size_t>(menu.hot)].id : 0);
    } else if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) {
        // Virtual-key codes for letters and digits equal their uppercase ASCII codes, which
        // findMnemonic compares case-folded. A matching mnemonic chooses its item at once.
        const int position = findMnemonic(menu.items, static_cast<char16_t>(key));
        if (position >= 0)
            finish(menu, menu.items[static_cast<size_t>(position)].id);
    }
}

bool isKeyMessage(UINT message) {
    // Relies on the key messages from WM_KEYDOWN to WM_SYSCHAR having consecutive numbers.
    return message >= WM_KEYDOWN && message <= WM_SYSCHAR;
}

bool isButtonDown(UINT message) {
    return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN;
}

// Keys go to the menu wherever they were headed; a press on another window
// (when the pointer grab failed) dismisses it.
bool filterMessage(MSG* message, void* context) {
    MenuSession& menu = *static_cast<MenuSession*>(context);
    // Every key message is taken by the menu, but only key-down and system key-down act on it. The
    // character and key-up messages of the same key therefore do nothing more.
    if (isKeyMessage(message->message)) {
        if (message->message == WM_KEYDOWN || message->message == WM_SYSKEYDOWN)
            handleKey(menu, message->wParam);
        return true;
    }
    if (message->hwnd != menu.window && isButtonDown(message->message)) {
        finish(menu, 0);
        return true;
    }
    return false;
}

bool menuDone(void* context) {
    const MenuSession& menu = *static_cast<MenuSession*>(context);
    // The loop also ends when the menu handle is destroyed or when the owner or the menu window is
    // gone, so the session never outlives them.
    return menu.done || !IsMenu(menu.menu) || findWindow(menu.owner) == nullptr ||
           findWindow(menu.window) == nullptr;
}

LRESULT menuProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // override_redirect is set during creation, and returning TRUE lets creation go on without the
    // default procedure.
    if (message == WM_NCCREATE) {
        // Shown above everything without a window manager's say, as menus are.
        if (Display* display = x11Display()) {
            XSetWindowAttributes attributes{};
            attributes.override_redirect = True;
            XChangeWindowAttributes(display, xidFromHwnd(window), CWOverrideRedirect, &attributes);
        }
        return TRUE;
    }
    // Messages that arrive before session points to this window, such as those sent during
    // creation, or after it is cleared, get default handling.
    MenuSession* menu = session != nullptr && session->window == window ? session : nullptr;
    if (menu == nullptr)
        return DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_PAINT) {
        paintPopupMenu(window, menu->items, menu->layout, menu->font, menu->hot);
        return 0;
    }
    // Erasing is skipped; WM_PAINT fills the whole window itself.
    if (message == WM_ERASEBKGND)
        return 1;
    // This range covers the press, release and double-click messages of the left, right and middle
    // buttons. Losing the capture to another window dismisses the menu.
    if (message == WM_MOUSEMOVE || (message >= WM_LBUTTONDOWN && message <= WM_MBUTTONDBLCLK))
        handleMouse(*menu, message, lParam);
    else if (message == WM_CAPTURECHANGED && reinterpret_cast<HWND>(lParam) != window)
        finish(*menu, 0);
    return DefWindowProcW(window, message, wParam, lParam);
}

void registerMenuClass() {
    // Registration happens once; later calls find the built-in class and return.
    if (const WindowClass* known = findClass(kClassName); known != nullptr && known->builtIn)
        return;
    registerBuiltInClass(builtInClassRecord(kClassName, menuProcedure, CS_SAVEBITS));
}

// Places a menu of the given size along one axis: starting at the point, centred on it or ending
// at it. If it would run past the far edge, a start-aligned menu flips to end at the point and the
// others are pushed back to the edge. The final clamp keeps it on screen and prefers 0 when it is
// larger than the screen. E.g. point 1800, size 300, screen 1920, start-aligned: 2100 > 1920, so
// it starts at 1500.
int placeAlong(int point, int size, int screen, UINT alignment, UINT centre, UINT far) {
    int start = point;
    if (alignment == centre)
        start = point - size / 2;
    else if (alignment == far)
        start = point - size;
    if (start + size > screen) // flip to the other side of the point, as menus do
        start = alignment == 0 ? point - size : screen - size;
    return std::max(0, std::min(start, screen - size));
}

POINT menuPosition(const MenuSession& menu, int x, int y) {
    const int width = menu.layout.size.cx;
    const int height = menu.layout.size.cy;
    // Only the alignment bits are kept. TPM_LEFTALIGN and TPM_TOPALIGN are zero, which placeAlong
    // treats as start alignment.
    const UINT horizontal = menu.flags & (TPM_CENTERALIGN | TPM_RIGHTALIGN);
    const UINT vertical = menu.flags & (TPM_VCENTERALIGN | TPM_BOTTOMALIGN);
    return POINT{placeAlong(x, width, GetSystemMetrics(SM_CXSCREEN), horizontal, TPM_CENTERALIGN,
                            TPM_RIGHTALIGN),
                 placeAlong(y, height, GetSystemMetrics(SM_CYSCREEN), vertical, TPM_VCENTERALIGN,
                            TPM_BOTTOMALIGN)};
}

// The pointer goes to the menu through capture and the keyboard through an X keyboard grab on the
// menu's X window.
void grabInput(HWND window) {
    SetCapture(window);
    if (Display* display = x11Display())
        XGrabKeyboard(display, xidFromHwnd(window), False, GrabModeAsync, GrabModeAsync,
                      CurrentTime);
}

void releaseInput() {
    if (Display* display = x11Display()) {
        XUngrabKeyboard(display, CurrentTime);
        // The flush sends the ungrab to the server at once, before the capture is released.
        XFlush(display);
    }
    ReleaseCapture();
}

bool openWindow(MenuSession& menu, int x, int y) {
    registerMenuClass();
    // The layout is computed before creation because the window's position and size come from it.
    menu.layout = layOutPopupMenu(menu.items, menu.font);
    const POINT at = menuPosition(menu, x, y);
    menu.window = CreateWindowExW(WS_EX_TOOLWINDOW, kClassName, u"", WS_POPUP | WS_VISIBLE, at.x,
                                  at.y, menu.layout.size.cx, menu.layout.size.cy, menu.owner,
                                  nullptr, nullptr, nullptr);
    return menu.window != nullptr;
}

UINT runMenu(MenuSession& menu, int x, int y) {
    if (!openWindow(menu, x, y))
        return 0;
    // session is set only after the window exists, so creation messages get default handling. It
    // is cleared before the window is destroyed.
    session = &menu;
    grabInput(menu.window);
    runNestedLoopWith(menuDone, &menu, -1, filterMessage);
    session = nullptr;
    releaseInput();
    DestroyWindow(menu.window);
    // A loop that ended because the menu, the owner or the window vanished returns 0.
    return menu.done ? menu.chosen : 0;
}

} // namespace

BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, const TPMPARAMS*) {
    // Only one menu may run at a time, so a call made while another menu is open fails.
    if (session != nullptr || findWindow(owner) == nullptr || !IsMenu(menu))
        return FALSE;
    // WM_INITMENUPOPUP is sent before the items are read, so changes the owner makes to the menu
    // appear. The owner is checked again after reading because it may be gone by then.
    if ((flags & TPM_NONOTIFY) == 0)
        SendMessageW(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(0, 0));
    MenuSession state;
    state.menu = menu;
    state.owner = owner;
    state.flags = flags;
    const auto items = menuItems(menu);
    if (!items || items->empty() || findWindow(owner) == nullptr)
        return FALSE;
    state.items = *items;
    // This call owns the font and deletes it after the loop. The session's layout is measured with
    // it.
    state.font = createMessageFont();
    const UINT chosen = runMenu(state, x, y);
    DeleteObject(state.font);
    // With TPM_RETURNCMD the chosen id, 0 for none, is returned and no WM_COMMAND is posted.
    if ((flags & TPM_RETURNCMD) != 0)
        return static_cast<BOOL>(chosen);
    if (chosen != 0)
        PostMessageW(owner, WM_COMMAND, chosen, 0);
    return TRUE;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
    // The reserved argument and the rectangle are ignored.
    return TrackPopupMenuEx(menu, flags, x, y, owner, nullptr);
}

HWND openPopupMenuWindow() {
    return session != nullptr ? session->window : nullptr;
}

// Callers outside this file get a copy of the open menu's layout.
BOOL openPopupMenuLayout(PopupMenuLayout* layout) {
    if (session == nullptr || layout == nullptr)
        return FALSE;
    *layout = session->layout;
    return TRUE;
}
