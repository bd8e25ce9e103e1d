// The window placement kept between runs of the built program: a first
// start takes the default size, and each later start comes back as the last
// one was closed: moved and sized, maximised, or as it was before full
// screen. Runs with and without a window manager.
#include "tests/system/SettingsProgram.h"
#include "tests/system/StoredPlacement.h"

#include <X11/keysym.h>

namespace {

using namespace std::chrono_literals;

class ProgramSettings : public SettingsProgram {
protected:
    // Starts, moves the window away from the default, and returns where its
    // client area went.
    ScreenRect startAndMove() {
        start();
        EXPECT_TRUE(waitForClient(defaultClient())) << client();
        const ScreenRect target{120, 90, 560, 400};
        moveClient(target);
        EXPECT_TRUE(waitForClient(target)) << client();
        // A manager's next request must not overtake the program's view of
        // this move, or it would never see the window at its normal place.
        EXPECT_TRUE(programCaughtUp());
        return client();
    }

    // The work area covered by the maximised window's client area and frame.
    bool coversWorkArea() const {
        const ScreenRect area = workArea();
        const ScreenRect frame = outer();
        return frame == area;
    }
};

TEST_F(ProgramSettings, FirstStartTakesTheDefaultAndTheCloseStoresIt) {
    ASSERT_FALSE(settingsKeyExists(config()));
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_TRUE(waitForClient(defaultClient())) << client() << ", expected " << defaultClient();
    EXPECT_TRUE(settingsKeyExists(config())) << "the key is made at start";
    EXPECT_FALSE(readStoredValue(config()).has_value()) << "nothing is written before the exit";
    const ScreenRect frame = outer();
    closeAndWait();
    const WINDOWPLACEMENT stored = storedAfterExit();
    EXPECT_EQ(stored.length, 44u);
    EXPECT_EQ(stored.showCmd, static_cast<UINT>(SW_SHOWNORMAL));
    EXPECT_EQ(stored.rcNormalPosition, workspaceRect(frame));
}

TEST_F(ProgramSettings, ComesBackWhereItWasMovedAndSized) {
    const ScreenRect moved = startAndMove();
    const ScreenRect frame = outer();
    closeAndWait();
    EXPECT_EQ(storedAfterExit().rcNormalPosition, workspaceRect(frame));
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_TRUE(waitForClient(moved)) << client() << ", expected " << moved;
    closeAndWait();
    EXPECT_EQ(storedAfterExit().rcNormalPosition, workspaceRect(frame));
}

// Without a manager only the program maximises its window, so the stored
// value is written by the test; under one the manager maximises it too.
TEST_F(ProgramSettings, StoredMaximisedComesBackMaximisedAndKeepsItsNormalRect) {
    const RECT normal{100, 80, 700, 560};
    ASSERT_TRUE(writeStoredValue(config(), valueOf(normalPlacement(normal, SW_SHOWMAXIMIZED))));
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_TRUE(pollUntil([&] { return coversWorkArea(); }, 10s)) << outer();
    closeAndWait();
    const WINDOWPLACEMENT stored = storedAfterExit();
    EXPECT_EQ(stored.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
    EXPECT_EQ(stored.rcNormalPosition, normal);
}

TEST_F(ProgramSettings, ClosedMaximisedByTheManagerComesBackMaximised) {
    const ScreenRect moved = startAndMove();
    if (!managed())
        GTEST_SKIP() << "only a window manager maximises another program's window";
    const ScreenRect frame = outer();
    requestMaximized(true);
    ASSERT_TRUE(pollUntil([&] { return maximizedByManager() && coversWorkArea(); }, 10s))
        << outer();
    closeAndWait();
    const WINDOWPLACEMENT stored = storedAfterExit();
    EXPECT_EQ(stored.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
    EXPECT_EQ(stored.rcNormalPosition, workspaceRect(frame));
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_TRUE(pollUntil([&] { return maximizedByManager() && coversWorkArea(); }, 10s))
        << outer();
    requestMaximized(false);
    EXPECT_TRUE(waitForClient(moved)) << "restored to " << client() << ", expected " << moved;
    closeAndWait();
}

TEST_F(ProgramSettings, ClosedInFullScreenComesBackAsBeforeFullScreen) {
    const ScreenRect moved = startAndMove();
    const ScreenRect frame = outer();
    ASSERT_NO_FATAL_FAILURE(typeKey(XK_f));
    Display* display = program->display();
    const ScreenRect screen{0, 0, DisplayWidth(display, DefaultScreen(display)),
                            DisplayHeight(display, DefaultScreen(display))};
    ASSERT_TRUE(waitForClient(screen)) << client();
    closeAndWait();
    const WINDOWPLACEMENT stored = storedAfterExit();
    EXPECT_EQ(stored.showCmd, static_cast<UINT>(SW_SHOWNORMAL));
    EXPECT_EQ(stored.rcNormalPosition, workspaceRect(frame));
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_TRUE(waitForClient(moved)) << client() << ", expected " << moved;
    closeAndWait();
}

} // namespace
