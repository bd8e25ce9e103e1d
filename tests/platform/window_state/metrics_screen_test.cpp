// The screen size, work area and message font the program lays out with.
#include "tests/platform/window_state/WindowStateFixture.h"

#include <X11/Xatom.h>
#include <algorithm>

namespace {

using Metrics = WindowStateTest;

TEST_F(Metrics, ScreenSizeIsThePrimaryScreens) {
    const int screen = DefaultScreen(display);
    // The test server has one output covering the whole screen.
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), DisplayWidth(display, screen));
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), DisplayHeight(display, screen));
    EXPECT_GE(GetSystemMetrics(SM_CMONITORS), 1);
    EXPECT_EQ(GetSystemMetrics(-5), 0);
    EXPECT_EQ(GetSystemMetrics(9999), 0);
}

TEST_F(Metrics, WorkAreaLiesOnThePrimaryScreen) {
    RECT area{};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0));
    EXPECT_GE(area.left, 0);
    EXPECT_GE(area.top, 0);
    EXPECT_LE(area.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_LE(area.bottom, GetSystemMetrics(SM_CYSCREEN));
    EXPECT_GT(area.right - area.left, 0);
    EXPECT_GT(area.bottom - area.top, 0);
    if (!managed) {
        EXPECT_EQ(area, (RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}));
    }
    EXPECT_FALSE(SystemParametersInfoW(SPI_GETWORKAREA, 0, nullptr, 0));
}

// A panel that reserves the top strip shrinks the work area when a window
// manager publishes one.
TEST_F(Metrics, WorkAreaFollowsTheWindowManagersStruts) {
    if (!managed)
        GTEST_SKIP() << "needs a window manager";
    const HWND panel = makeWindow(0, 0, GetSystemMetrics(SM_CXSCREEN), 30);
    const long strut[4] = {0, 0, 30, 0};
    XChangeProperty(display, xidFromHwnd(panel), wstate::atom("_NET_WM_STRUT"), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(strut), 4);
    ShowWindow(panel, SW_SHOW);
    RECT area{};
    const bool shrunk = wstate::waitFor(display, [&] {
        return SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0) && area.top == 30;
    });
    EXPECT_TRUE(shrunk) << area;
}

TEST_F(Metrics, MessageFontIsASaneFont) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
    const LOGFONTW& font = metrics.lfMessageFont;
    EXPECT_LT(font.lfHeight, 0);
    EXPECT_GE(-font.lfHeight, 8);
    EXPECT_LE(-font.lfHeight, 32);
    EXPECT_GE(font.lfWeight, 100);
    EXPECT_LE(font.lfWeight, 900);
    const auto faceEnd = std::find(font.lfFaceName, font.lfFaceName + LF_FACESIZE, u'\0');
    EXPECT_LT(faceEnd, font.lfFaceName + LF_FACESIZE);
    EXPECT_GT(faceEnd - font.lfFaceName, 0);
    EXPECT_GT(metrics.iCaptionHeight, 0);
}

TEST_F(Metrics, NonClientMetricsCheckTheirSize) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics - sizeof(int); // the older layout
    metrics.iPaddedBorderWidth = 1234;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0));
    EXPECT_EQ(metrics.iPaddedBorderWidth, 1234);
    EXPECT_LT(metrics.lfMessageFont.lfHeight, 0);

    NONCLIENTMETRICSW wrong{};
    wrong.cbSize = 100;
    EXPECT_FALSE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, 100, &wrong, 0));
    EXPECT_EQ(wrong.lfMessageFont.lfHeight, 0);
    EXPECT_FALSE(SystemParametersInfoW(0x1234, 0, &wrong, 0));
}

} // namespace
