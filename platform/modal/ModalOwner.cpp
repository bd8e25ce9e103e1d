/*
 * Helpers shared by the modal windows. ModalOwner disables the owner's top-level window when it is
 * built. On restore() or destruction it enables that window again, brings it to the front and puts
 * focus back on the child that had it. The other functions place a window centred on its owner
 * inside the work area, mark a window as an X11 dialog of its owner, and create the system message
 * font. Each handle is first looked up in the window table, so a window that is gone gives null or
 * no action.
 */
#include "platform/core/WindowTable.h"
#include "platform/core/X11Connection.h"
#include "platform/gdi.h"
#include "platform/modal/Modal.h"
#include "platform/window_state.h"

#include <X11/Xatom.h>
#include <algorithm>

HWND modalOwnerOf(HWND window) {
    // A handle the window table does not know gives null and is never passed to topLevelOf.
    return findWindow(window) == nullptr ? nullptr : topLevelOf(window);
}

ModalOwner::ModalOwner(HWND owner)
    : owner_(modalOwnerOf(owner)), focus_(GetFocus()), wasDisabled_(false) {
    if (owner_ != nullptr)
        wasDisabled_ = EnableWindow(owner_, FALSE) != FALSE;
}

ModalOwner::~ModalOwner() {
    restore();
}

void ModalOwner::restore() {
    if (restored_)
        return;
    // This is set before the checks, so an explicit restore() followed by the destructor acts only
    // once.
    restored_ = true;
    if (owner_ == nullptr || findWindow(owner_) == nullptr || wasDisabled_)
        return;
    EnableWindow(owner_, TRUE);
    SetForegroundWindow(owner_);
    // The remembered focus is used only if it still exists, is the owner or one of its children,
    // and is enabled. Otherwise the owner itself takes focus.
    const bool focusInOwner = focus_ != nullptr && findWindow(focus_) != nullptr &&
                              (focus_ == owner_ || IsChild(owner_, focus_)) &&
                              IsWindowEnabled(focus_);
    SetFocus(focusInOwner ? focus_ : owner_);
}

POINT centredPosition(HWND owner, int width, int height) {
    // The screen size is the fallback area when the work-area query fails.
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    RECT around = area;
    if (owner != nullptr && findWindow(owner) != nullptr)
        GetWindowRect(owner, &around);
    LONG x = around.left + (around.right - around.left - width) / 2;
    LONG y = around.top + (around.bottom - around.top - height) / 2;
    // The clamp keeps the window inside the work area, and the left or top edge wins when the
    // window is larger than the area. E.g. area 0..1920, owner 1700..1900, width 400: x = 1700 +
    // (200 - 400) / 2 = 1600, then min(1600, 1520) = 1520.
    x = std::max(area.left, std::min(x, area.right - width));
    y = std::max(area.top, std::min(y, area.bottom - height));
    return POINT{x, y};
}

void markAsDialogOf(HWND window, HWND owner) {
    Display* display = x11Display();
    if (display == nullptr || findWindow(window) == nullptr)
        return;
    const Window xid = xidFromHwnd(window);
    if (owner != nullptr && findWindow(owner) != nullptr)
        XSetTransientForHint(display, xid, xidFromHwnd(owner));
    Atom type = internAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG");
    XChangeProperty(display, xid, internAtom(display, "_NET_WM_WINDOW_TYPE"), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(&type), 1);
}

HFONT createMessageFont() {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    LOGFONTW font = defaultGuiLogFont();
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        font = metrics.lfMessageFont;
    return CreateFontIndirectW(&font);
}
