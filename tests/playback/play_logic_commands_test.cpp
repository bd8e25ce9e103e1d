// The play logic's commands on a real engine in the real shell: start-up
// state, play and pause, seeking, volume and mute, player kinds.
#include "tests/playback/PlayLogicFixture.h"
#include "ui/controlbar/PlayBar.h"

#include <cstdlib>

namespace {

class PlayLogicCommands : public PlayLogicFixture {};

TEST_F(PlayLogicCommands, StartsWithoutPlayerAndPlayDoesNothing) {
    EXPECT_EQ(logic().player(), nullptr);
    EXPECT_EQ(logic().volume(), 100);
    EXPECT_FALSE(logic().isMuted());
    EXPECT_TRUE(logic().currentFileName().empty());
    EXPECT_EQ(logic().currentKind(), PlayerKind::None);
    command(resid::kPlay);
    EXPECT_EQ(logic().player(), nullptr);
    EXPECT_EQ(state(), kStateNothingSpecial);
}

TEST_F(PlayLogicCommands, PlayTogglesPauseAndPlayWhilePlayingChangesNothing) {
    ASSERT_TRUE(loadAndRun(clips::widePath(clips::kTenSeconds)));
    MediaPlayer* player = logic().player();
    logic().play();
    EXPECT_EQ(logic().player(), player);
    EXPECT_EQ(state(), kStatePlaying);
    command(resid::kPlay);
    ASSERT_TRUE(pumpUntil([&] { return state() == kStatePaused; }));
    command(resid::kPause);
    EXPECT_EQ(state(), kStatePaused);
    command(resid::kPlay);
    EXPECT_TRUE(pumpUntil([&] { return playing(); }));
}

struct SeekCase {
    const char* name;
    std::int64_t at; // ms; negative counts from the end
    int direction;
    std::int64_t expected; // ms; negative counts from the end
};

class PlayLogicSeeks : public PlayLogicFixture, public testing::WithParamInterface<SeekCase> {};

std::int64_t fromLength(std::int64_t value, std::int64_t length) {
    return value < 0 ? length + value + 1 : value;
}

// Paused at a position, so that the step starts from a time that stays put.
TEST_P(PlayLogicSeeks, StepsFiveSecondsWithinTheFile) {
    const SeekCase& seek = GetParam();
    ASSERT_TRUE(loadAndRun(clips::widePath(clips::kTenSeconds)));
    command(resid::kPause);
    MediaPlayer* player = logic().player();
    const std::int64_t length = player->getLength();
    ASSERT_GT(length, 9000);
    const std::int64_t at = seek.at < 0 ? length + seek.at : seek.at;
    player->setTime(at);
    ASSERT_TRUE(pumpUntil([&] { return std::llabs(player->getTime() - at) < 100; }));
    const std::int64_t from = player->getTime();
    command(seek.direction > 0 ? resid::kMoveForward : resid::kMoveBackward);
    // Paused, the engine reports no time: the bar shows the step at once.
    PlayBar* bar = appGlobals.playBar;
    ASSERT_NE(bar, nullptr);
    EXPECT_LT(std::llabs(bar->shownTime() - player->getTime()), 300)
        << seek.name << ": bar shows " << bar->shownTime() << ", time " << player->getTime();
    const std::int64_t expected =
        seek.expected == 0 ? 0 : fromLength(seek.expected, length) + (from - at);
    EXPECT_TRUE(pumpUntil([&] {
        return std::llabs(player->getTime() - expected) < 300 || state() == kStateEnded;
    })) << seek.name
        << ": time " << player->getTime() << ", wanted " << expected;
}

INSTANTIATE_TEST_SUITE_P(Table, PlayLogicSeeks,
                         testing::Values(SeekCase{"back at 3 s", 3000, -1, 0},
                                         SeekCase{"back at 7 s", 7000, -1, 2000},
                                         SeekCase{"forward 3 s before the end", -3000, +1, -1}),
                         [](const auto& param) { return std::to_string(param.index); });

TEST_F(PlayLogicCommands, SeekingDoesNothingStoppedOrWithoutPlayer) {
    EXPECT_FALSE(logic().seekStep(+1));
    ASSERT_TRUE(loadAndRun(clips::widePath(clips::kTenSeconds)));
    command(resid::kStop);
    EXPECT_FALSE(logic().seekStep(+1));
    EXPECT_FALSE(logic().seekStep(-1));
}

struct VolumeCase {
    const char* name;
    int volume;
    bool muted;
    WORD command;
    int expected;
};

class PlayLogicVolume : public PlayLogicFixture, public testing::WithParamInterface<VolumeCase> {};

TEST_P(PlayLogicVolume, StepsTenAndUnmutes) {
    const VolumeCase& step = GetParam();
    logic().setVolume(step.volume);
    if (step.muted)
        logic().toggleMute();
    command(step.command);
    EXPECT_EQ(logic().volume(), step.expected) << step.name;
    EXPECT_FALSE(logic().isMuted()) << step.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, PlayLogicVolume,
    testing::Values(VolumeCase{"up from 95", 95, false, resid::kVolumeUp, 100},
                    VolumeCase{"down from 5", 5, false, resid::kVolumeDown, 0},
                    VolumeCase{"up while muted", 70, true, resid::kVolumeUp, 10},
                    VolumeCase{"down while muted", 70, true, resid::kVolumeDown, 0},
                    VolumeCase{"up from 40", 40, false, resid::kVolumeUp, 50}),
    [](const auto& param) { return std::to_string(param.index); });

TEST_F(PlayLogicCommands, TheSliderUnmutesAndClamps) {
    logic().toggleMute();
    logic().setVolume(140);
    EXPECT_FALSE(logic().isMuted());
    EXPECT_EQ(logic().volume(), 100);
    logic().setVolume(-3);
    EXPECT_EQ(logic().volume(), 0);
}

// Muting while stopped only changes the flag; the engine gets it when the
// file next plays.
TEST_F(PlayLogicCommands, MuteWhileStoppedReachesTheEngineAtTheNextPlay) {
    ASSERT_TRUE(loadAndRun(clips::widePath(clips::kTenSeconds)));
    command(resid::kStop);
    command(resid::kMute);
    EXPECT_TRUE(logic().isMuted());
    command(resid::kPlay);
    EXPECT_TRUE(pumpUntil([&] { return playing() && logic().player()->isMute(); }));
}

// A file of a kind without a player fails to open and takes the video
// surface with it; the next file still shows its picture.
TEST_F(PlayLogicCommands, AFailedOpenOfAnotherKindLeavesTheNextPictureOnScreen) {
    ASSERT_TRUE(loadAndRun(clips::widePath(clips::kTenSeconds)));
    ASSERT_TRUE(pumpUntil([&] { return surfaceShowsPicture(); }));
    command(resid::kStop);
    EXPECT_FALSE(logic().openFile(pathOf("movie.swf")));
    ASSERT_TRUE(loadAndRun(clips::widePath(clips::kTenSeconds)));
    EXPECT_TRUE(pumpUntil([&] { return surfaceShowsPicture(); }));
}

struct KindCase {
    const char16_t* path;
    PlayerKind kind;
};

TEST(PlayerKindFor, FollowsTheLastDotOfThePath) {
    const KindCase cases[] = {
        {u"/clips/movie.SWF", PlayerKind::Swf},   {u"/clips/movie.fla", PlayerKind::Swf},
        {u"/clips/movie.divx", PlayerKind::Vlc},  {u"/clips/movie", PlayerKind::Vlc},
        {u"/clips/movie.", PlayerKind::Vlc},      {u"/clips/a.b/movie", PlayerKind::Vlc},
        {u"/clips/a.swf/movie", PlayerKind::Vlc}, {u"", PlayerKind::Vlc},
        {u"/clips/movie.swf2", PlayerKind::Vlc},
    };
    for (const KindCase& test : cases)
        EXPECT_EQ(PlayLogic::playerKindFor(test.path), test.kind)
            << std::u16string(test.path).size();
}

} // namespace
