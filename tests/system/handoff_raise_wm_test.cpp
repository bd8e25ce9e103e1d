// Where the running instance ends up once a start has handed it a clip:
// above the window the user worked in and with the focus, or left
// minimised. Run with and without a window manager.
#include "tests/system/HandOffFixture.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace handoff {
namespace {

class HandOffRaise : public HandOffTest {
protected:
    // The user clicks into the cover: a manager that prevents focus
    // stealing now counts the cover as the window being worked in.
    void clickInto(Window cover) {
        const ScreenRect area = running->geometry(runningWindow);
        XTestFakeMotionEvent(display, DefaultScreen(display), area.x + area.width / 2,
                             area.y + area.height / 4, CurrentTime);
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
        XSync(display, False);
        EXPECT_TRUE(pollUntil([&] { return focusWithin(display, cover); }, 5s));
    }

    void iconify(Window window) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display, "WM_CHANGE_STATE", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = IconicState;
        XSendEvent(display, DefaultRootWindow(display), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &event);
        XSync(display, False);
    }
};

TEST_F(HandOffRaise, InstanceBehindAnotherWindowComesToTheFrontWithTheFocus) {
    ASSERT_NO_FATAL_FAILURE(startRunning());
    const Window cover = coverRunning();
    const bool managed = windowManagerRuns(display);
    if (managed)
        clickInto(cover);
    expectHandedOver(clips::path(clips::kSixSeconds), clips::kSixSeconds);
    EXPECT_TRUE(pollUntil([&] { return stackedAbove(display, runningWindow, cover); }, 5s));
    EXPECT_TRUE(pollUntil([&] { return focusWithin(display, runningWindow); }, 5s));
    if (managed) {
        EXPECT_EQ(activeWindow(display), runningWindow);
    }
}

TEST_F(HandOffRaise, MinimisedInstancePlaysTheClipAndStaysMinimised) {
    if (!windowManagerRuns(display))
        GTEST_SKIP() << "without a window manager only the program itself minimises its window";
    ASSERT_NO_FATAL_FAILURE(startRunning());
    iconify(runningWindow);
    ASSERT_TRUE(pollUntil([&] { return wmState(display, runningWindow) == IconicState; }, 5s));
    expectHandedOver(clips::path(clips::kSixSeconds), clips::kSixSeconds);
    // Raising would have followed the load at once.
    EXPECT_TRUE(running->waitForTitleWrites(runningWindow, 2));
    EXPECT_EQ(wmState(display, runningWindow), IconicState);
    EXPECT_NE(activeWindow(display), runningWindow);
    EXPECT_EQ(running->title(runningWindow), playingTitle(clips::kSixSeconds));
}

} // namespace
} // namespace handoff
