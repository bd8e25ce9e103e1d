// The main window's split between the video area and the control bar: the
// first window's default size and place, the minimum it springs back to, and
// no layout while minimised.
#include "tests/app/ShellFixture.h"

namespace {

constexpr int kBar = 36; // the bar background image's height

using WindowLayout = ShellTest;

TEST_F(WindowLayout, FirstLayoutGivesTheDefaultSizeCentredOnTheWorkArea) {
    EXPECT_EQ(clientSize(mainWindow()), (SIZE{672, 420 + kBar}));
    RECT area{};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0));
    const RECT outer = windowRect(mainWindow());
    EXPECT_EQ(outer.left, (area.left + area.right - (outer.right - outer.left)) / 2) << outer;
    EXPECT_EQ(outer.top, (area.top + area.bottom - (outer.bottom - outer.top)) / 2) << outer;
    EXPECT_EQ(placeOf(videoArea()), (RECT{0, 0, 672, 420}));
    EXPECT_EQ(placeOf(barWindow()), (RECT{0, 420, 672, 420 + kBar}));
    EXPECT_TRUE(IsWindowVisible(videoArea()));
    EXPECT_TRUE(IsWindowVisible(barWindow()));
    EXPECT_EQ(appGlobals.playBar->autoHideTick(), 0u);
}

struct ShrinkCase {
    const char* name;
    SIZE asked;    // client size the frame is sized to
    SIZE expected; // client size once the size message is handled
};

// The frame is sized as a user's drag would size it; the size message that
// follows grows the window back in the dimension that was too small, without
// moving it.
TEST_F(WindowLayout, FrameSizedBelowTheMinimumSpringsBack) {
    const ShrinkCase cases[] = {
        {"too narrow", {300, 500}, {480, 500}},
        {"too short", {600, 200}, {600, 300 + kBar}},
        {"both", {100, 100}, {480, 300 + kBar}},
        {"just at the minimum", {480, 300 + kBar}, {480, 300 + kBar}},
        {"larger", {900, 700}, {900, 700}},
    };
    for (const ShrinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        const RECT before = windowRect(mainWindow());
        const SIZE client = clientSize(mainWindow());
        const int frameWidth = (before.right - before.left) - client.cx;
        const int frameHeight = (before.bottom - before.top) - client.cy;
        SetWindowPos(mainWindow(), nullptr, 0, 0, c.asked.cx + frameWidth, c.asked.cy + frameHeight,
                     SWP_NOMOVE | SWP_NOZORDER);
        EXPECT_TRUE(pumpUntil([&] { return clientSize(mainWindow()) == c.expected; }))
            << clientSize(mainWindow());
        const SIZE now = clientSize(mainWindow());
        EXPECT_EQ(placeOf(videoArea()), (RECT{0, 0, now.cx, now.cy - kBar}));
        EXPECT_EQ(placeOf(barWindow()), (RECT{0, now.cy - kBar, now.cx, now.cy}));
        const RECT after = windowRect(mainWindow());
        EXPECT_EQ(after.left, before.left);
        EXPECT_EQ(after.top, before.top);
    }
}

// The video area is put out of place first: a layout would put it back.
// The minimise is seen through the placement it records.
TEST_F(WindowLayout, MinimisingRunsNoLayoutAndRestoringDoes) {
    MoveWindow(videoArea(), 5, 6, 70, 80, TRUE);
    ShowWindow(mainWindow(), SW_MINIMIZE);
    ASSERT_TRUE(pumpUntil(
        [] { return appGlobals.placement.showCmd == static_cast<UINT>(SW_SHOWMINIMIZED); }));
    EXPECT_TRUE(IsIconic(mainWindow()));
    EXPECT_EQ(placeOf(videoArea()), (RECT{5, 6, 75, 86}));

    ShowWindow(mainWindow(), SW_RESTORE);
    EXPECT_TRUE(pumpUntil([] {
        return placeOf(videoArea()) == RECT{0, 0, 672, 420};
    })) << placeOf(videoArea());
    EXPECT_EQ(appGlobals.placement.showCmd, static_cast<UINT>(SW_SHOWNORMAL));
}

} // namespace
