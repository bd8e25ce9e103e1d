#include "platform/kernel.h"
#include "tests/ui/controlbar/BarFixture.h"

namespace {

// The bar in full screen with auto-hide armed, ticked as the UI timer does.
class AutoHide : public BarTest {
protected:
    void SetUp() override {
        BarTest::SetUp();
        appGlobals.fullScreen = TRUE;
        bar->updateButtons();
        restAway();
    }

    void restAway() {
        input.moveTo(kParentX + 300, kParentY + 50);
        pumpFor(50);
    }
    bool barShown() const { return (GetWindowLongW(bar->window(), GWL_STYLE) & WS_VISIBLE) != 0; }
    // Ticks until the bar shows as wanted or the deadline passes.
    bool ticksUntilShown(bool shown, int deadlineMs) {
        return waitWithTicks([&] { return barShown() == shown; }, deadlineMs,
                             [&] { bar->autoHide(); });
    }
    bool hidesAfterRest() {
        bar->armAutoHide();
        const DWORD armed = GetTickCount();
        if (!ticksUntilShown(false, 9000))
            return false;
        EXPECT_GT(GetTickCount() - armed, 5000u);
        return true;
    }
    void moveBy(int dx, int dy) {
        POINT at{};
        GetCursorPos(&at);
        input.moveTo(at.x + dx, at.y + dy);
    }
};

TEST_F(AutoHide, HidesAfterFiveSecondsOfRestAndAFivePixelMoveBringsItBack) {
    ASSERT_TRUE(hidesAfterRest());
    moveBy(4, 4);
    EXPECT_FALSE(ticksUntilShown(true, 800)) << "4 pixels are not a move";
    moveBy(-4, -4);
    moveBy(0, 5);
    EXPECT_TRUE(ticksUntilShown(true, 2000));
    EXPECT_NE(bar->autoHideTick(), 0u);
}

TEST_F(AutoHide, NeverHidesWhileThePointerRestsOverTheBar) {
    pointerAt(300, 10);
    bar->armAutoHide();
    EXPECT_FALSE(ticksUntilShown(false, 6500));
}

TEST_F(AutoHide, NeverHidesWhenDisarmed) {
    bar->armAutoHide();
    bar->disarmAutoHide();
    EXPECT_FALSE(ticksUntilShown(false, 6500));
    EXPECT_EQ(bar->autoHideTick(), 0u);
}

// Moving the pointer straight into the place of the hidden bar is a move
// like any other.
TEST_F(AutoHide, AMoveIntoTheHiddenBarsPlaceBringsItBack) {
    ASSERT_TRUE(hidesAfterRest());
    pointerAt(300, 10);
    EXPECT_TRUE(ticksUntilShown(true, 2000));
}

TEST_F(AutoHide, StoppingTurnsItOff) {
    ASSERT_TRUE(hidesAfterRest());
    bar->resetPosition();
    EXPECT_EQ(bar->autoHideTick(), 0u);
    moveBy(0, 30);
    EXPECT_FALSE(ticksUntilShown(true, 800)) << "only the next layout shows it";
}

} // namespace
