// The cursor hides itself after five seconds of rest over playing video and
// comes back after a move of more than five pixels; never over the control
// bar or while paused. The UI timer drives it as in the program; the server's
// cursor is read back through XFixes.
#include "platform/kernel.h"
#include "tests/ui/VideoWindowFixture.h"

#include <X11/extensions/Xfixes.h>

namespace {

bool serverCursorBlank() {
    XFixesCursorImage* image = XFixesGetCursorImage(x11Display());
    if (image == nullptr)
        return false;
    bool blank = true;
    for (unsigned long i = 0; i < static_cast<unsigned long>(image->width) * image->height; ++i)
        if ((image->pixels[i] >> 24 & 0xFF) != 0)
            blank = false;
    XFree(image);
    return blank;
}

class CursorAutoHide : public VideoWindowTest {
protected:
    static constexpr DWORD kRestMs = 5000;

    void SetUp() override {
        VideoWindowTest::SetUp();
        int event = 0, error = 0;
        ASSERT_TRUE(XFixesQueryExtension(x11Display(), &event, &error));
        appGlobals.timerId = SetTimer(mainWindow, kUiTimerId, kUiTimerPeriod, nullptr);
    }

    // Moves the pointer to (x, y) and waits until a whole tick has seen it
    // there. Returns the tick count from just before the move: no rest can
    // have started earlier.
    DWORD moveAndSettle(int x, int y) {
        const DWORD before = GetTickCount();
        input.moveTo(x, y);
        const int ticks = uiTicks();
        waitUntil([&] { return uiTicks() >= ticks + 2; });
        return before;
    }

    // Waits until the cursor is hidden, or until well past the moment it
    // would have been.
    bool hiddenWithinRest(DWORD restStarted) {
        return waitUntil(
                   [&] {
                       return playWnd->cursorHidden() ||
                              GetTickCount() - restStarted > kRestMs + 3 * kUiTimerPeriod;
                   },
                   20) &&
               playWnd->cursorHidden();
    }

    POINT pictureMiddle() {
        const RECT picture = screenRect(playWnd->surfaceWindow());
        return {(picture.left + picture.right) / 2, (picture.top + picture.bottom) / 2};
    }
};

TEST_F(CursorAutoHide, HidesAfterFiveSecondsStillOverPlayingVideoAndReturnsAfterSixPixels) {
    ASSERT_TRUE(play(clips::widePath(clips::kTenSeconds)));
    const POINT at = pictureMiddle();
    const DWORD restStarted = moveAndSettle(at.x, at.y);
    ASSERT_TRUE(hiddenWithinRest(restStarted));
    EXPECT_GE(GetTickCount() - restStarted, kRestMs);
    EXPECT_TRUE(waitUntil(serverCursorBlank)) << "over the picture the server shows no cursor";

    // Five pixels on top of where it rested count as rest, and so does a
    // pause; one more pixel adds up to six, which is a move.
    appGlobals.playLogic->pause();
    moveAndSettle(at.x + 5, at.y - 5);
    EXPECT_TRUE(playWnd->cursorHidden());
    moveAndSettle(at.x + 6, at.y - 5);
    EXPECT_FALSE(playWnd->cursorHidden());
    EXPECT_TRUE(waitUntil([] { return !serverCursorBlank(); }));
    EXPECT_EQ(ShowCursor(TRUE), 1) << "no hiding call of the video window left outstanding";
    ShowCursor(FALSE);
}

struct NeverCase {
    const char* name;
    bool overTheBar;
    bool paused;
};

class CursorStaysUp : public CursorAutoHide, public ::testing::WithParamInterface<NeverCase> {};

TEST_P(CursorStaysUp, ThroughARestOfMoreThanFiveSeconds) {
    ASSERT_TRUE(play(clips::widePath(clips::kTenSeconds)));
    if (GetParam().paused)
        appGlobals.playLogic->pause();
    const RECT main = screenRect(mainWindow);
    const POINT at = GetParam().overTheBar ? POINT{main.left + 100, main.bottom - kBarHeight / 2}
                                           : pictureMiddle();
    const DWORD restStarted = moveAndSettle(at.x, at.y);
    EXPECT_FALSE(hiddenWithinRest(restStarted));
    // The test's main window has no cursor of its own; the picture has.
    if (!GetParam().overTheBar) {
        EXPECT_FALSE(serverCursorBlank());
    }
}

INSTANTIATE_TEST_SUITE_P(Where, CursorStaysUp,
                         ::testing::Values(NeverCase{"over_the_bar", true, false},
                                           NeverCase{"paused", false, true}),
                         [](const auto& test) { return std::string(test.param.name); });

} // namespace
