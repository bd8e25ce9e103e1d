/*
 * Gives a layered top-level window one opacity for the whole window by writing the compositor's
 * opacity property. Only the alpha flag is used and the colour key is ignored. Windows without the
 * layered extended style are refused, while child windows or a missing display still report
 * success with nothing written.
 */
#include "platform/core/X11Connection.h"
#include "platform/window.h"
#include "platform/window_state.h"
#include "platform/window_state/WindowState.h"

#include <X11/Xatom.h>

namespace {

void setOpacity(Display* display, Window window, BYTE alpha) {
    // The compositor's scale: 0xFFFFFFFF is opaque.
    const unsigned long opacity = static_cast<unsigned long>(alpha) * 0x01010101UL;
    XChangeProperty(display, window, wstate::atom("_NET_WM_WINDOW_OPACITY"), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&opacity), 1);
    XFlush(display);
}

} // namespace

BOOL SetLayeredWindowAttributes(HWND window, COLORREF, BYTE alpha, DWORD flags) {
    if ((GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_LAYERED) == 0)
        return FALSE;
    Display* display = x11Display();
    if (display != nullptr && (flags & LWA_ALPHA) != 0 &&
        wstate::isTopLevel(display, xidFromHwnd(window)))
        setOpacity(display, xidFromHwnd(window), alpha);
    return TRUE;
}
