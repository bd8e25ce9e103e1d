// Caption and sizing frame styles become the window manager's decorations;
// titles and icons become the properties the desktop reads.
// clang-format off
#include <gtest/gtest.h> // before X11, whose None and Bool macros clash with it
// clang-format on

#include "platform/window.h"
#include "platform/window_state/WindowStateHooks.h"
#include "tests/platform/WindowTestSupport.h"
#include "tests/platform/window_state/WindowStateFixture.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace {

using Decorations = WindowStateTest;

long motifDecorations(Display* display, HWND window) {
    const Atom motif = wstate::atom("_MOTIF_WM_HINTS");
    const auto hints = wstate::cardinals(display, xidFromHwnd(window), motif, motif);
    return hints.size() >= 3 ? hints[2] : -1;
}

TEST_F(Decorations, CaptionAndFrameComeAndGo) {
    const HWND window = makeWindow(0, 0, 50, 50);
    applyStyleChange(window, false, 0, WS_OVERLAPPEDWINDOW);
    MoveWindow(window, 100, 100, 400, 300, TRUE);
    ShowWindow(window, SW_SHOWNORMAL);
    EXPECT_NE(motifDecorations(display, window), 0);
    const RECT framedRect = rectOf(window);
    EXPECT_EQ(framedRect, (RECT{100, 100, 500, 400}));
    if (managed) {
        EXPECT_GT(wstate::frameExtents(display, xidFromHwnd(window)).top, 0);
    }

    applyStyleChange(window, false, WS_OVERLAPPEDWINDOW,
                     WS_OVERLAPPEDWINDOW & ~(WS_CAPTION | WS_THICKFRAME));
    EXPECT_EQ(motifDecorations(display, window), 0);
    EXPECT_LE(wstate::frameExtents(display, xidFromHwnd(window)).top, 1);
    // Full screen: the undecorated window covers the primary screen.
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOZORDER);
    EXPECT_EQ(rectOf(window), (RECT{0, 0, width, height}));

    applyStyleChange(window, false, WS_OVERLAPPEDWINDOW & ~(WS_CAPTION | WS_THICKFRAME),
                     WS_OVERLAPPEDWINDOW);
    EXPECT_NE(motifDecorations(display, window), 0);
    if (managed) {
        EXPECT_GT(wstate::frameExtents(display, xidFromHwnd(window)).top, 0);
    }
}

TEST_F(Decorations, AHiddenDecoratedWindowKnowsItsFrameBeforeItIsShown) {
    if (!managed)
        GTEST_SKIP() << "needs a window manager";
    const HWND window = makeWindow(0, 0, 50, 50);
    applyStyleChange(window, false, 0, WS_OVERLAPPEDWINDOW);
    MoveWindow(window, 80, 60, 400, 300, TRUE);
    const RECT hidden = rectOf(window);
    EXPECT_EQ(hidden, (RECT{80, 60, 480, 360}));
    ShowWindow(window, SW_SHOW);
    EXPECT_EQ(rectOf(window), hidden);
}

// The manager's close button asks the program (WM_CLOSE) rather than ending
// its connection.
TEST_F(Decorations, TopLevelWindowsTakePartInTheCloseProtocol) {
    registerRecordingClass(u"CloseProtocol");
    const HWND window = CreateWindowExW(0, u"CloseProtocol", u"close", WS_OVERLAPPEDWINDOW, 0, 0,
                                        100, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    Atom* protocols = nullptr;
    int count = 0;
    ASSERT_TRUE(XGetWMProtocols(display, xidFromHwnd(window), &protocols, &count));
    const std::vector<Atom> listed(protocols, protocols + count);
    XFree(protocols);
    EXPECT_EQ(listed,
              (std::vector<Atom>{wstate::atom("WM_DELETE_WINDOW"), wstate::atom("_NET_WM_PING")}));
    DestroyWindow(window);
}

TEST_F(Decorations, TitleIsUtf8AndIconIsArgb) {
    const HWND window = makeProgramWindow(0, 0, 50, 50);
    setWindowTitle(window, u"Caf\u00e9 \xD800 clip.divx");
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(display, xidFromHwnd(window), wstate::atom("_NET_WM_NAME"), 0, 256, False,
                       wstate::atom("UTF8_STRING"), &type, &format, &count, &after, &data);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), count),
              "Caf\xC3\xA9 \xEF\xBF\xBD clip.divx");
    XFree(data);
    XTextProperty plain{};
    ASSERT_TRUE(XGetWMName(display, xidFromHwnd(window), &plain));
    ASSERT_NE(plain.value, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(plain.value), 3), "Caf");
    XFree(plain.value);

    const DWORD big[4] = {0xFF102030, 0x80FFFFFF, 0x00000000, 0xFFFF0000};
    const DWORD small[1] = {0xFF00FF00};
    ASSERT_TRUE(setWindowIconPixels(window, 2, 2, big));
    ASSERT_TRUE(setWindowIconPixels(window, 1, 1, small));
    const auto icon =
        wstate::cardinals(display, xidFromHwnd(window), wstate::atom("_NET_WM_ICON"), XA_CARDINAL);
    // Xlib hands 32-bit items back sign-extended in longs.
    const std::vector<DWORD> read(icon.begin(), icon.end());
    const std::vector<DWORD> expected{2,          2, 0xFF102030, 0x80FFFFFF, 0,
                                      0xFFFF0000, 1, 1,          0xFF00FF00};
    EXPECT_EQ(read, expected);
    EXPECT_FALSE(setWindowIconPixels(window, 0, 2, big));
    EXPECT_FALSE(setWindowIconPixels(window, 2, 2, nullptr));
    EXPECT_FALSE(setWindowIconPixels(deadWindow(), 2, 2, big));
}

} // namespace
