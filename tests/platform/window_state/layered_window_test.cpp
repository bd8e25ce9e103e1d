#include "platform/window_state.h"
#include "tests/platform/WindowTestSupport.h"

#include <X11/Xatom.h>

namespace {

// The opacity a compositing manager would read, or -1 when none is set.
long opacityOf(HWND window) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(x11Display(), xidFromHwnd(window),
                       XInternAtom(x11Display(), "_NET_WM_WINDOW_OPACITY", False), 0, 1, False,
                       XA_CARDINAL, &type, &format, &count, &after, &data);
    // Xlib hands 32-bit items over in longs: only the low 32 bits count.
    const long opacity =
        count == 1 ? static_cast<long>(static_cast<std::uint32_t>(*reinterpret_cast<long*>(data)))
                   : -1;
    if (data != nullptr)
        XFree(data);
    return opacity;
}

TEST(LayeredWindow, AcceptsAttributesOnlyForLayeredWindows) {
    registerRecordingClass(u"LayeredTest");
    const HWND plain = CreateWindowExW(0, u"LayeredTest", u"", WS_POPUP, 0, 0, 50, 50, nullptr,
                                       nullptr, nullptr, nullptr);
    const HWND layered = CreateWindowExW(WS_EX_LAYERED, u"LayeredTest", u"", WS_POPUP, 0, 0, 50, 50,
                                         nullptr, nullptr, nullptr, nullptr);
    const HWND child = CreateWindowExW(WS_EX_LAYERED, u"LayeredTest", u"", WS_CHILD, 0, 0, 10, 10,
                                       layered, nullptr, nullptr, nullptr);
    EXPECT_FALSE(SetLayeredWindowAttributes(plain, 0, 128, LWA_ALPHA));
    EXPECT_FALSE(SetLayeredWindowAttributes(nullptr, 0, 128, LWA_ALPHA));
    EXPECT_TRUE(SetLayeredWindowAttributes(layered, 0, 128, LWA_COLORKEY | LWA_ALPHA));
    EXPECT_EQ(opacityOf(layered), 0x80808080L);
    EXPECT_TRUE(SetLayeredWindowAttributes(child, 0, 128, LWA_COLORKEY | LWA_ALPHA));
    EXPECT_EQ(opacityOf(child), -1);
    DestroyWindow(layered);
    DestroyWindow(plain);
}

} // namespace
