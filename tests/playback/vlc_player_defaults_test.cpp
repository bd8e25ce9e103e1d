#include "playback/VlcPlayer.h"
#include "tests/support/Clips.h"

#include <gtest/gtest.h>

namespace {

// What a player without an engine answers: never initialised, or released.
void expectDefaults(VlcPlayer& player) {
    EXPECT_EQ(player.getState(), 0);
    EXPECT_EQ(player.getTime(), 0);
    EXPECT_EQ(player.getLength(), 0);
    EXPECT_EQ(player.getVolume(), 0);
    EXPECT_FALSE(player.isPlaying());
    EXPECT_FALSE(player.isMute());
    EXPECT_FALSE(player.hasVideo());
    EXPECT_FALSE(player.setVolume(50));
    EXPECT_FALSE(player.open(clips::widePath(clips::kSixSeconds)));
    EXPECT_EQ(player.playerKind(), PlayerKind::Vlc);
    // None of these may touch a missing engine.
    player.play();
    player.pause();
    player.stop();
    player.setTime(1000);
    player.toggleMute();
    player.setWindow(nullptr);
    player.attachEvents();
    player.reserved(0);
    EXPECT_EQ(player.getState(), 0);
}

TEST(VlcPlayerWithoutEngine, NeverInitialisedAnswersDefaults) {
    VlcPlayer player;
    expectDefaults(player);
}

TEST(VlcPlayerWithoutEngine, ReleasedAnswersDefaultsAndReleasesTwiceSafely) {
    VlcPlayer player;
    ASSERT_TRUE(player.initialize(nullptr));
    ASSERT_TRUE(player.open(clips::widePath(clips::kSixSeconds)));
    player.release();
    expectDefaults(player);
    player.release();
}

} // namespace
