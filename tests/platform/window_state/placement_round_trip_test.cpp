// Maximised, minimised and normal states and their placement, with and
// without a window manager, read back from the X server.
#include "tests/platform/window_state/WindowStateFixture.h"

namespace {

class Placement : public WindowStateTest {
protected:
    RECT area{};

    void SetUp() override {
        WindowStateTest::SetUp();
        ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0));
    }

    HWND shownWindow(RECT rect) {
        const HWND window = makeProgramWindow(0, 0, 50, 50);
        MoveWindow(window, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                   TRUE);
        ShowWindow(window, SW_SHOWNORMAL);
        return window;
    }

    WINDOWPLACEMENT placementOf(HWND window) {
        WINDOWPLACEMENT placement{};
        EXPECT_TRUE(GetWindowPlacement(window, &placement));
        EXPECT_EQ(placement.length, sizeof(WINDOWPLACEMENT));
        return placement;
    }

    RECT workspace(RECT screen) const {
        return {screen.left - area.left, screen.top - area.top, screen.right - area.left,
                screen.bottom - area.top};
    }
};

TEST_F(Placement, MaximiseCoversTheWorkAreaAndRestoreComesBack) {
    const RECT normal{100, 120, 500, 420};
    const HWND window = shownWindow(normal);
    EXPECT_EQ(placementOf(window).showCmd, static_cast<UINT>(SW_SHOWNORMAL));

    ShowWindow(window, SW_MAXIMIZE);
    EXPECT_TRUE(IsZoomed(window));
    const RECT maximised = rectOf(window);
    EXPECT_GE(maximised.right - maximised.left, area.right - area.left - 8) << maximised;
    EXPECT_GE(maximised.bottom - maximised.top, area.bottom - area.top - 8) << maximised;
    const WINDOWPLACEMENT placement = placementOf(window);
    EXPECT_EQ(placement.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
    EXPECT_EQ(placement.rcNormalPosition, workspace(normal));

    ShowWindow(window, SW_RESTORE);
    EXPECT_FALSE(IsZoomed(window));
    EXPECT_EQ(rectOf(window), normal);
}

TEST_F(Placement, MinimiseAndRestore) {
    const RECT normal{60, 70, 360, 270};
    const HWND window = shownWindow(normal);
    EXPECT_TRUE(ShowWindow(window, SW_MINIMIZE));
    EXPECT_TRUE(IsIconic(window));
    EXPECT_FALSE(viewable(window));
    const WINDOWPLACEMENT placement = placementOf(window);
    EXPECT_EQ(placement.showCmd, static_cast<UINT>(SW_SHOWMINIMIZED));
    EXPECT_EQ(placement.rcNormalPosition, workspace(normal));

    EXPECT_TRUE(ShowWindow(window, SW_RESTORE));
    EXPECT_FALSE(IsIconic(window));
    EXPECT_TRUE(viewable(window));
    EXPECT_EQ(rectOf(window), normal);
}

TEST_F(Placement, MinimisedFromMaximisedRestoresMaximised) {
    const HWND window = shownWindow({100, 100, 400, 300});
    ShowWindow(window, SW_MAXIMIZE);
    ShowWindow(window, SW_MINIMIZE);
    EXPECT_EQ(placementOf(window).flags & WPF_RESTORETOMAXIMIZED, WPF_RESTORETOMAXIMIZED);
    ShowWindow(window, SW_RESTORE);
    EXPECT_FALSE(IsIconic(window));
    EXPECT_TRUE(IsZoomed(window));
}

// A program saves its placement while closing, after hiding its window: a
// manager drops the states of a window it no longer manages, but hidden, as on
// Windows, the window is still the maximised one it was.
TEST_F(Placement, AHiddenMaximisedWindowKeepsItsPlacement) {
    const RECT normal{120, 90, 520, 390};
    const HWND window = shownWindow(normal);
    ShowWindow(window, SW_MAXIMIZE);
    ASSERT_TRUE(IsZoomed(window));
    ShowWindow(window, SW_HIDE);
    EXPECT_TRUE(IsZoomed(window));
    const WINDOWPLACEMENT placement = placementOf(window);
    EXPECT_EQ(placement.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
    EXPECT_EQ(placement.rcNormalPosition, workspace(normal));
    ShowWindow(window, SW_SHOW);
    EXPECT_TRUE(IsZoomed(window));
    ShowWindow(window, SW_RESTORE);
    EXPECT_EQ(rectOf(window), normal);
}

struct SavedState {
    const char* name;
    UINT showCmd;
};

class PlacementRoundTrip : public Placement, public ::testing::WithParamInterface<SavedState> {};

// What one run saves, the next run's hidden window takes back before it is
// first shown.
TEST_P(PlacementRoundTrip, AHiddenWindowTakesTheSavedState) {
    const RECT normal{150, 110, 550, 410};
    const HWND first = shownWindow(normal);
    if (GetParam().showCmd == SW_SHOWMAXIMIZED)
        ShowWindow(first, SW_MAXIMIZE);
    if (GetParam().showCmd == SW_SHOWMINIMIZED)
        ShowWindow(first, SW_MINIMIZE);
    const WINDOWPLACEMENT saved = placementOf(first);
    ASSERT_EQ(saved.showCmd, GetParam().showCmd);
    ShowWindow(first, SW_HIDE);

    const HWND second = makeProgramWindow(0, 0, 50, 50);
    ASSERT_TRUE(SetWindowPlacement(second, &saved));
    EXPECT_EQ(IsZoomed(second) != FALSE, GetParam().showCmd == SW_SHOWMAXIMIZED);
    EXPECT_EQ(IsIconic(second) != FALSE, GetParam().showCmd == SW_SHOWMINIMIZED);
    const WINDOWPLACEMENT again = placementOf(second);
    EXPECT_EQ(again.showCmd, saved.showCmd);
    EXPECT_EQ(again.rcNormalPosition, saved.rcNormalPosition);
    if (GetParam().showCmd == SW_SHOWMAXIMIZED) {
        const RECT maximised = rectOf(second);
        EXPECT_GE(maximised.right - maximised.left, area.right - area.left - 8) << maximised;
    }
    ShowWindow(second, SW_RESTORE);
    if (GetParam().showCmd != SW_SHOWMAXIMIZED) { // restores go back to maximised
        EXPECT_EQ(rectOf(second), normal);
    }
}

INSTANTIATE_TEST_SUITE_P(States, PlacementRoundTrip,
                         ::testing::Values(SavedState{"Normal", SW_SHOWNORMAL},
                                           SavedState{"Maximised", SW_SHOWMAXIMIZED},
                                           SavedState{"Minimised", SW_SHOWMINIMIZED}),
                         [](const ::testing::TestParamInfo<SavedState>& state) {
                             return std::string(state.param.name);
                         });

TEST_F(Placement, ANewNormalRectangleWhileMaximisedIsWhereRestoreGoes) {
    const HWND window = shownWindow({100, 100, 400, 300});
    ShowWindow(window, SW_MAXIMIZE);
    WINDOWPLACEMENT placement = placementOf(window);
    const RECT moved{200, 150, 700, 450};
    placement.rcNormalPosition = workspace(moved);
    ASSERT_TRUE(SetWindowPlacement(window, &placement));
    EXPECT_TRUE(IsZoomed(window));
    ShowWindow(window, SW_SHOWNORMAL);
    EXPECT_EQ(rectOf(window), moved);
}

TEST_F(Placement, CorruptPlacementsChangeNothing) {
    const RECT normal{100, 100, 400, 300};
    const HWND window = shownWindow(normal);
    WINDOWPLACEMENT good = placementOf(window);
    WINDOWPLACEMENT shortLength = good;
    shortLength.length = 40;
    WINDOWPLACEMENT inverted = good;
    inverted.rcNormalPosition = {400, 300, 100, 100};
    WINDOWPLACEMENT huge = good;
    huge.rcNormalPosition.right = 100000;
    WINDOWPLACEMENT badCommand = good;
    badCommand.showCmd = 0xDEAD;
    for (const WINDOWPLACEMENT* bad : {&shortLength, &inverted, &huge, &badCommand})
        EXPECT_FALSE(SetWindowPlacement(window, bad));
    EXPECT_FALSE(SetWindowPlacement(window, nullptr));
    EXPECT_FALSE(SetWindowPlacement(deadWindow(), &good));
    EXPECT_FALSE(GetWindowPlacement(deadWindow(), &good));
    EXPECT_EQ(rectOf(window), normal);
    EXPECT_FALSE(IsZoomed(window));
}

} // namespace
