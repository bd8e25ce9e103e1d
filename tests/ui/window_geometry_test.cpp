#include "platform/window.h"
#include "platform/window_state.h"
#include "tests/ui/TopLevelWindow.h"
#include "ui/WindowGeometry.h"

#include <gtest/gtest.h>

namespace {

using WindowGeometry = TopLevelWindowTest;

TEST_F(WindowGeometry, SetClientSizeGivesThatClientArea) {
    const SIZE before = clientSize(window);
    const RECT outerBefore = windowRect(window);
    setClientSize(window, before.cx, before.cy);
    const RECT outerAfter = windowRect(window);
    EXPECT_EQ(outerAfter.right - outerAfter.left, outerBefore.right - outerBefore.left);
    EXPECT_EQ(outerAfter.bottom - outerAfter.top, outerBefore.bottom - outerBefore.top);

    setClientSize(window, 321, 123);
    EXPECT_EQ(clientSize(window).cx, 321);
    EXPECT_EQ(clientSize(window).cy, 123);
}

struct CentringCase {
    const char* name;
    int width, height;
};

class Centring : public TopLevelWindowTest, public testing::WithParamInterface<CentringCase> {};

TEST_P(Centring, CentresOnTheWorkAreaAndKeepsTheOriginInside) {
    RECT area{};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0));
    const int areaWidth = area.right - area.left, areaHeight = area.bottom - area.top;
    const int width = GetParam().width < 0 ? areaWidth + 200 : GetParam().width;
    const int height = GetParam().height < 0 ? areaHeight + 100 : GetParam().height;
    SetWindowPos(window, nullptr, 5, 5, width, height, SWP_NOZORDER);

    centerWindow(window);
    const RECT placed = windowRect(window);
    const int expectedX = width > areaWidth ? 0 : (area.left + area.right - width) / 2;
    const int expectedY = height > areaHeight ? 0 : (area.top + area.bottom - height) / 2;
    EXPECT_EQ(placed.left, expectedX);
    EXPECT_EQ(placed.top, expectedY);
    EXPECT_EQ(placed.right - placed.left, width);
}

INSTANTIATE_TEST_SUITE_P(Sizes, Centring,
                         testing::Values(CentringCase{"Fits", 400, 300},
                                         CentringCase{"TooWide", -1, 300},
                                         CentringCase{"TooTall", 400, -1},
                                         CentringCase{"TooLarge", -1, -1}),
                         [](const auto& testCase) { return testCase.param.name; });

bool sameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Null, a window destroyed earlier and an id no window ever had: none of
// them may move a real window, nor bring the destroyed one back.
TEST_F(WindowGeometry, CentringAHandleThatIsNotAWindowMovesNoWindow) {
    SetWindowPos(window, nullptr, 37, 41, 400, 300, SWP_NOZORDER);
    const HWND child = createPlainWindow(WS_CHILD | WS_VISIBLE, 20, 30, 100, 50, window);
    const HWND gone = createPlainWindow(WS_CHILD | WS_VISIBLE, 60, 70, 100, 50, window);
    ASSERT_NE(child, nullptr);
    ASSERT_NE(gone, nullptr);
    DestroyWindow(gone);
    const RECT windowBefore = windowRect(window), childBefore = windowRect(child);

    const HWND unknown = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(0x7ffffff0));
    for (const HWND handle : {static_cast<HWND>(nullptr), gone, unknown}) {
        centerWindow(handle);
        EXPECT_TRUE(sameRect(windowRect(window), windowBefore)) << handle;
        EXPECT_TRUE(sameRect(windowRect(child), childBefore)) << handle;
        EXPECT_FALSE(IsWindow(handle)) << handle;
    }
}

} // namespace
