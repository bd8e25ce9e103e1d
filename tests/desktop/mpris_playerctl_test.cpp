// The program as a media player that the real playerctl client drives over
// the session bus: each command has the effect of the key, the bar or the
// drop that does the same, the state it reports is the program's (its title
// agrees), and playerctl follows the status as it changes.
#include "tests/desktop/BusClient.h"
#include "tests/desktop/DesktopSession.h"
#include "tests/support/Clips.h"

#include <filesystem>

namespace desktop {
namespace {

class PlayerctlRemote : public DesktopSession {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(DesktopSession::SetUp());
        ASSERT_NO_FATAL_FAILURE(startBus());
        ASSERT_NO_FATAL_FAILURE(startScreenSaverService());
        // A play list of two clips.
        std::filesystem::create_directory(scratch.at("list"));
        std::filesystem::copy_file(clips::path(clips::kTenSeconds), scratch.at("list/a.divx"));
        std::filesystem::copy_file(clips::path(clips::kSixSeconds), scratch.at("list/b.divx"));
        ASSERT_NO_FATAL_FAILURE(startPlaying(scratch.at("list/a.divx"), "a.divx"));
        client = std::make_unique<BusClient>(busAddress);
        ASSERT_TRUE(client->connected());
        ASSERT_TRUE(statusBecomes("Playing"));
    }

    bool statusBecomes(const std::string& status) {
        return pollUntil([&] { return playerctl({"status"}) == status; }, 20s);
    }
    bool titleBecomes(const std::string& title, std::chrono::milliseconds limit = 20s) {
        return pollUntil([&] { return program->title(window) == title; }, limit);
    }
    std::int64_t positionUs() {
        return client->getInt64(BusClient::kPlayer, "Position").value_or(-1);
    }
    std::string pidPart() const { return "pid=" + std::to_string(program->pid()); }

    std::unique_ptr<BusClient> client;
};

TEST_F(PlayerctlRemote, StatusMetadataPausePositionVolumeAndStop) {
    EXPECT_EQ(playerctl({"metadata", "xesam:title"}), "a.divx");
    EXPECT_EQ(playerctl({"metadata", "xesam:url"}), "file://" + scratch.at("list/a.divx"));
    EXPECT_TRUE(pollUntil(
        [&] {
            return playerctl({"metadata", "mpris:length"}) == "10000000";
        },
        10s));

    const std::string followed = scratch.at("follow.out");
    const std::unique_ptr<ChildProcess> follow = startPlayerctl({"--follow", "status"}, followed);
    ASSERT_TRUE(
        pollUntil([&] { return linesOf(followed) == std::vector<std::string>{"Playing"}; }, 10s));
    playerctl({"play-pause"});
    EXPECT_TRUE(statusBecomes("Paused"));
    EXPECT_TRUE(waitForServiceLine({"release", pidPart(), "app=Quorvid", "held"}));
    playerctl({"play-pause"});
    EXPECT_TRUE(statusBecomes("Playing"));
    EXPECT_TRUE(pollUntil(
        [&] {
            return linesOf(followed) == std::vector<std::string>{"Playing", "Paused", "Playing"};
        },
        10s))
        << linesOf(followed).size();

    client->watchSeeked();
    playerctl({"position", "7"});
    EXPECT_TRUE(pollUntil([&] { return positionUs() >= 7'000'000; }, 10s)) << positionUs();
    const std::vector<std::int64_t> seeks = client->seeked(2s);
    ASSERT_FALSE(seeks.empty());
    EXPECT_GE(seeks.back(), 6'500'000);
    EXPECT_LE(seeks.back(), 9'000'000);

    playerctl({"volume", "0.5"});
    EXPECT_TRUE(pollUntil([&] { return playerctl({"volume"}) == "0.500000"; }, 10s));

    playerctl({"stop"});
    EXPECT_TRUE(statusBecomes("Stopped"));
    EXPECT_TRUE(titleBecomes("Quorvid"));
    EXPECT_EQ(positionUs(), 0);
    EXPECT_TRUE(pollUntil(
        [&] {
            return countServiceLines({"release", pidPart(), "app=Quorvid", "held"}) == 2;
        },
        10s));
}

TEST_F(PlayerctlRemote, NextPreviousOpenAndQuit) {
    // The keys too do nothing until the clip has started. The waits end well
    // before the clip would end and move on by itself.
    const std::string firstTrack = playerctl({"metadata", "mpris:trackid"});
    ASSERT_TRUE(pollUntil([&] { return positionUs() > 0; }, 10s));
    playerctl({"next"});
    EXPECT_TRUE(titleBecomes(playingTitle("b.divx"), 4s));
    EXPECT_EQ(playerctl({"metadata", "xesam:title"}), "b.divx");
    EXPECT_NE(playerctl({"metadata", "mpris:trackid"}), firstTrack);
    ASSERT_TRUE(pollUntil([&] { return positionUs() > 0; }, 10s));
    playerctl({"previous"});
    EXPECT_TRUE(titleBecomes(playingTitle("a.divx"), 4s));

    std::filesystem::create_directory(scratch.at("other"));
    std::filesystem::copy_file(clips::path(clips::kTenSeconds), scratch.at("other/c d é.divx"));
    const std::string uri = "file://" + scratch.at("other/c%20d%20%C3%A9.divx");
    playerctl({"open", uri});
    EXPECT_TRUE(titleBecomes(playingTitle("c d é.divx")));
    EXPECT_EQ(playerctl({"metadata", "xesam:url"}), uri);
    EXPECT_TRUE(statusBecomes("Playing"));

    EXPECT_EQ(client->call(BusClient::kRoot, "Quit"), "");
    EXPECT_EQ(program->waitForExit(), std::optional<int>(0)) << program->errorOutput();
}

} // namespace
} // namespace desktop
