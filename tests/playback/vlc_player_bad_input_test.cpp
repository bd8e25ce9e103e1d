#include "platform/text.h"
#include "tests/playback/PlayerFixture.h"
#include "tests/support/ScratchFolder.h"

#include <filesystem>

namespace {

struct BadInput {
    const char* name;
    std::string clip; // a clip name, or a path relative to the clips folder
    bool playsPart;   // plays what it can and reports the end like a good file
};

void PrintTo(const BadInput& input, std::ostream* out) {
    *out << input.name;
}

class VlcPlayerBadInput : public PlayerFixture, public testing::WithParamInterface<BadInput> {};

// Bad files open (the engine reads them only when playing), then end within
// seconds: the player reports the ended state that the play logic polls for,
// and nothing hangs.
TEST_P(VlcPlayerBadInput, EndsWithinSecondsWithoutHanging) {
    ASSERT_TRUE(player.open(clips::widePath(GetParam().clip)));
    player.play();
    ASSERT_TRUE(waitForState(kStateEnded, 15000)) << "state " << player.getState();
    EXPECT_FALSE(player.isPlaying());
    if (GetParam().playsPart) {
        EXPECT_TRUE(sawEvent(VlcPlayer::kEventEndReached));
    }
    player.stop();
    EXPECT_EQ(player.getState(), kStateStopped);
}

INSTANTIATE_TEST_SUITE_P(Files, VlcPlayerBadInput,
                         testing::Values(BadInput{"ZeroBytes", clips::kEmpty, false},
                                         BadInput{"RandomBytes", clips::kRandom, false},
                                         BadInput{"CutOff", clips::kTruncated, true},
                                         BadInput{"Missing", "missing.divx", false},
                                         BadInput{"Folder", ".", false}),
                         [](const auto& testCase) { return testCase.param.name; });

// A folder deep enough that a path in it reaches the given length in bytes.
std::string pathOfLength(const ScratchFolder& scratch, std::size_t length) {
    std::string path = scratch.path();
    while (path.size() + 1 + 200 + 1 + 50 < length)
        path += "/" + std::string(200, 'd');
    std::filesystem::create_directories(path);
    path += "/";
    path += std::string(length - path.size() - 5, 'f') + ".divx";
    return path;
}

using VlcPlayerPathLength = PlayerFixture;

TEST_F(VlcPlayerPathLength, PathUpToTheLimitReachesTheEngineWhole) {
    ScratchFolder scratch;
    const std::string longest = pathOfLength(scratch, kPathMax - 1);
    ASSERT_EQ(longest.size(), static_cast<std::size_t>(kPathMax - 1));
    std::filesystem::copy_file(clips::path(clips::kTwoSeconds), longest);

    ASSERT_TRUE(player.open(fromUtf8(longest)));
    player.play();
    ASSERT_TRUE(waitFor([&] { return player.getLength() > 0; }));
    EXPECT_NEAR(static_cast<double>(player.getLength()), 2000, 100);
}

TEST_F(VlcPlayerPathLength, LongerPathOrEmbeddedZeroIsRefusedAndKeepsTheMedia) {
    ASSERT_TRUE(player.open(clips::widePath(clips::kTwoSeconds)));
    ScratchFolder scratch;
    EXPECT_FALSE(player.open(fromUtf8(pathOfLength(scratch, kPathMax))));
    EXPECT_FALSE(player.open(clips::widePath(clips::kSixSeconds) + u'\0' + u"x"));
    EXPECT_FALSE(player.open(u""));

    player.play();
    ASSERT_TRUE(waitFor([&] { return player.getLength() > 0; }));
    EXPECT_NEAR(static_cast<double>(player.getLength()), 2000, 100);
}

} // namespace
