#include "tests/playback/PlayerFixture.h"

#include <algorithm>
#include <fstream>
#include <string>

namespace {

using VlcPlayerPlayback = PlayerFixture;

TEST_F(VlcPlayerPlayback, PlaysPausesResumesAndStops) {
    ASSERT_TRUE(player.open(clips::widePath(clips::kSixSeconds)));
    EXPECT_FALSE(player.isPlaying()); // open does not start playback
    player.play();
    ASSERT_TRUE(waitForState(kStatePlaying));
    EXPECT_TRUE(player.isPlaying());
    ASSERT_TRUE(waitFor([&] { return player.getTime() > 200; }));

    player.pause();
    ASSERT_TRUE(waitForState(kStatePaused));
    EXPECT_FALSE(player.isPlaying());
    const std::int64_t pausedAt = player.getTime();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(player.getTime(), pausedAt);

    player.play();
    ASSERT_TRUE(waitForState(kStatePlaying));
    player.stop();
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(player.getState(), kStateStopped);
}

TEST_F(VlcPlayerPlayback, ReportsEventsInTheOrderTheyHappen) {
    startPlaying(clips::kSixSeconds);
    ASSERT_TRUE(waitFor([] { return sawEvent(VlcPlayer::kEventTimeChanged); }));
    player.pause();
    ASSERT_TRUE(waitFor([] { return sawEvent(VlcPlayer::kEventPaused); }));
    player.stop();
    ASSERT_TRUE(waitFor([] { return sawEvent(VlcPlayer::kEventStopped); }));

    const std::vector<int> seen = EventLog::seen();
    auto first = [&](int type) { return std::find(seen.begin(), seen.end(), type) - seen.begin(); };
    EXPECT_LT(first(VlcPlayer::kEventPlaying), first(VlcPlayer::kEventPaused));
    EXPECT_LT(first(VlcPlayer::kEventPaused), first(VlcPlayer::kEventStopped));
    EXPECT_FALSE(sawEvent(VlcPlayer::kEventEndReached));
}

TEST_F(VlcPlayerPlayback, ReachesTheEndOfAShortClip) {
    startPlaying(clips::kTwoSeconds);
    ASSERT_TRUE(waitForState(kStateEnded));
    EXPECT_TRUE(sawEvent(VlcPlayer::kEventEndReached));
    EXPECT_FALSE(player.isPlaying());
}

TEST_F(VlcPlayerPlayback, SetTimeJumpsWithinTheClip) {
    startPlaying(clips::kSixSeconds);
    player.setTime(4000);
    ASSERT_TRUE(waitFor([&] { return player.getTime() >= 4000; }));
    EXPECT_LT(player.getTime(), 6000);
}

// The test server draws OpenGL in software, which costs several times the CPU
// and memory of the X11 outputs: the engine must not load a GL driver.
TEST_F(VlcPlayerPlayback, DrawsWithoutOpenGlWhereNoGraphicsProcessorDrawsIt) {
    startPlaying(clips::kSixSeconds);
    ASSERT_TRUE(waitFor([&] { return player.getTime() >= 500; }));
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        EXPECT_EQ(line.find("_dri.so"), std::string::npos) << line;
}

TEST_F(VlcPlayerPlayback, KeepsTheLengthUntilStop) {
    startPlaying(clips::kSixSeconds);
    ASSERT_TRUE(waitFor([&] { return player.getLength() > 0; }));
    EXPECT_NEAR(static_cast<double>(player.getLength()), 6000, 100);

    // Opening while paused does not stop, so the cache still holds six seconds.
    player.pause();
    ASSERT_TRUE(waitForState(kStatePaused));
    ASSERT_TRUE(player.open(clips::widePath(clips::kTwoSeconds)));
    EXPECT_NEAR(static_cast<double>(player.getLength()), 6000, 100);

    player.stop();
    player.play();
    ASSERT_TRUE(waitFor([&] { return player.getLength() > 0; }));
    EXPECT_NEAR(static_cast<double>(player.getLength()), 2000, 100);
}

TEST_F(VlcPlayerPlayback, OpenWhilePlayingStopsFirst) {
    startPlaying(clips::kSixSeconds);
    ASSERT_TRUE(player.open(clips::widePath(clips::kTwoSeconds)));
    EXPECT_FALSE(player.isPlaying());
    EXPECT_TRUE(sawEvent(VlcPlayer::kEventStopped));
    player.play();
    ASSERT_TRUE(waitFor([&] { return player.getLength() > 0; }));
    EXPECT_NEAR(static_cast<double>(player.getLength()), 2000, 100);
}

TEST_F(VlcPlayerPlayback, VolumeAndMuteFollowTheCalls) {
    startPlaying(clips::kSixSeconds);
    // The audio output resets its volume when it starts, just after playing
    // is reported; let it start first.
    ASSERT_TRUE(waitFor([&] { return player.getTime() > 300; }));
    EXPECT_TRUE(player.setVolume(42));
    EXPECT_EQ(player.getVolume(), 42);

    const bool mutedBefore = player.isMute();
    player.toggleMute();
    EXPECT_NE(player.isMute(), mutedBefore);
    player.toggleMute();
    EXPECT_EQ(player.isMute(), mutedBefore);
}

struct TrackCase {
    const char* name;
    const std::string* clip;
    bool hasVideo;
};

void PrintTo(const TrackCase& trackCase, std::ostream* out) {
    *out << trackCase.name;
}

class VlcPlayerTracks : public PlayerFixture, public testing::WithParamInterface<TrackCase> {};

TEST_P(VlcPlayerTracks, HasVideoExactlyWhenTheClipHasAVideoTrack) {
    // The engine knows the tracks by the time it reports playing.
    startPlaying(*GetParam().clip);
    EXPECT_EQ(player.hasVideo(), GetParam().hasVideo);
}

INSTANTIATE_TEST_SUITE_P(Clips, VlcPlayerTracks,
                         testing::Values(TrackCase{"VideoAndAudio", &clips::kSixSeconds, true},
                                         TrackCase{"VideoOnly", &clips::kVideoOnly, true},
                                         TrackCase{"AudioOnly", &clips::kAudioOnly, false}),
                         [](const auto& testCase) { return testCase.param.name; });

class VlcPlayerNames : public PlayerFixture, public testing::WithParamInterface<std::string> {};

TEST_P(VlcPlayerNames, PlaysAFileWhateverItsNameHolds) {
    startPlaying(GetParam());
    EXPECT_TRUE(waitFor([&] { return player.getLength() > 0; }));
    EXPECT_NEAR(static_cast<double>(player.getLength()), 2000, 100);
}

INSTANTIATE_TEST_SUITE_P(Clips, VlcPlayerNames, testing::Values(clips::kNonAscii, clips::kNotUtf8),
                         [](const auto& testCase) {
                             return testCase.index == 0 ? "NonAscii" : "NotUtf8";
                         });

} // namespace
