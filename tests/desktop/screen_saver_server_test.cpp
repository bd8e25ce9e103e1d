// Without a session bus the program holds the X server's screen saver off
// through the server's own suspension, and only while a video plays: the
// saver comes on past its timeout while paused, with a clip that has no
// pictures, and once the program is killed. Nothing about the missing bus
// is printed, and the program plays and closes as usual.
#include "tests/desktop/DesktopSession.h"
#include "tests/support/Clips.h"

#include <X11/keysym.h>
#include <csignal>

namespace desktop {
namespace {

class ServerScreenSaver : public DesktopSession {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(DesktopSession::SetUp());
        setSaverTimeout(2);
    }
};

TEST_F(ServerScreenSaver, HeldOffWhileAVideoPlaysAndNotWhilePaused) {
    ASSERT_NO_FATAL_FAILURE(
        startPlaying(clipAlone(clips::kTenSeconds, "video.divx"), "video.divx"));
    resetSaver();
    EXPECT_TRUE(saverStaysOff(5s));
    ASSERT_NO_FATAL_FAILURE(typeKey(XK_space));
    EXPECT_TRUE(pollUntil([&] { return saverOn(); }, 10s));
    program->requestClose(window);
    EXPECT_EQ(program->waitForExit(), std::optional<int>(0)) << program->errorOutput();
    EXPECT_EQ(programDesktopErrors(), std::vector<std::string>{});
}

TEST_F(ServerScreenSaver, ComesOnWhileASoundOnlyClipPlays) {
    const std::string sound = soundOnlyClip("sound.divx", 10);
    ASSERT_NO_FATAL_FAILURE(startPlaying(sound, "sound.divx"));
    resetSaver();
    EXPECT_TRUE(pollUntil([&] { return saverOn(); }, 8s));
    EXPECT_EQ(program->title(window), playingTitle("sound.divx"));
}

// The server ends the suspension of a client that is gone.
TEST_F(ServerScreenSaver, KilledProgramLeavesNothingHeld) {
    ASSERT_NO_FATAL_FAILURE(
        startPlaying(clipAlone(clips::kTenSeconds, "video.divx"), "video.divx"));
    resetSaver();
    ASSERT_TRUE(saverStaysOff(3s));
    kill(program->pid(), SIGKILL);
    ASSERT_TRUE(program->waitForExit().has_value());
    EXPECT_TRUE(pollUntil([&] { return saverOn(); }, 10s));
}

} // namespace
} // namespace desktop
