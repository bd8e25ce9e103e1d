// Remote calls are input: an address that is not a local file is refused
// with an error and changes nothing; a file that does not load gives the
// same outcome as dropping it on the window; arguments of the wrong type
// or out of range are refused or taken to the nearest end; a burst of a
// thousand calls is answered in full while the window keeps answering.
#include "tests/desktop/BusClient.h"
#include "tests/desktop/DesktopSession.h"
#include "tests/support/Clips.h"

#include <cmath>
#include <iostream>
#include <limits>

namespace desktop {
namespace {

constexpr const char* kInvalidArgs = "org.freedesktop.DBus.Error.InvalidArgs";

class RemoteInput : public DesktopSession {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(DesktopSession::SetUp());
        ASSERT_NO_FATAL_FAILURE(startBus());
        ASSERT_NO_FATAL_FAILURE(
            startPlaying(clipAlone(clips::kTenSeconds, "video.divx"), "video.divx"));
        client = std::make_unique<BusClient>(busAddress);
        ASSERT_TRUE(client->connected());
        ASSERT_TRUE(pollUntil([&] { return status() == "Playing"; }, 20s));
    }

    std::string status() {
        return client->getString(BusClient::kPlayer, "PlaybackStatus").value_or("");
    }
    std::int64_t positionUs() {
        return client->getInt64(BusClient::kPlayer, "Position").value_or(-1);
    }
    double volume() { return client->getDouble(BusClient::kPlayer, "Volume").value_or(-1); }
    std::string openUri(const std::string& uri) {
        return client->call(BusClient::kPlayer, "OpenUri", "s", uri.c_str());
    }

    // Whether an error box comes up: waited for when expected, else looked
    // for after a few ticks of the window's timer. It is closed again.
    bool errorBoxShows(bool expected) {
        if (!expected) {
            EXPECT_TRUE(program->waitForTitleWrites(window, 4));
        }
        if (!pollUntil([&] { return !program->ownedWindows().empty(); }, expected ? 10s : 0s))
            return false;
        for (Window box : program->ownedWindows()) {
            EXPECT_EQ(program->title(box), "Quorvid");
            program->requestClose(box);
        }
        EXPECT_TRUE(pollUntil([&] { return program->ownedWindows().empty(); }, 10s));
        return true;
    }

    // Drops path on the window from a real XDND source.
    void drop(const std::string& path) {
        ProgramProcess source(XDND_DRAG_SOURCE, {std::to_string(window), path});
        EXPECT_EQ(source.waitForExit(20s), std::optional<int>(0));
    }

    std::unique_ptr<BusClient> client;
};

TEST_F(RemoteInput, AddressesThatAreNotLocalFilesAreRefused) {
    const std::string inScratch = "file://" + scratch.path();
    for (const std::string& uri :
         {std::string("http://example.com/clip.divx"), std::string("file://elsewhere/clip.divx"),
          inScratch + "/clip%zz.divx", inScratch + "/clip%00.divx", inScratch + "/clip.divx#part",
          std::string("clip.divx"), std::string(),
          inScratch + "/" + std::string(1 << 20, 'a') + ".divx"}) {
        SCOPED_TRACE(uri.substr(0, 80));
        EXPECT_EQ(openUri(uri), kInvalidArgs);
    }
    EXPECT_TRUE(program->waitForTitleWrites(window, 3));
    EXPECT_TRUE(program->ownedWindows().empty());
    EXPECT_EQ(program->title(window), playingTitle("video.divx"));
    EXPECT_EQ(status(), "Playing");
}

// Each file goes through a real drop first, then through OpenUri, with the
// same outcome: a name the play list does not accept brings the error box;
// a missing clip is handed to the engine, which fails without one.
TEST_F(RemoteInput, FilesThatDoNotLoadEndAsADropOfThemDoes) {
    scratch.writeFile("notes.txt", "not a clip");
    struct Case {
        const char* name;
        bool errorBox;
    };
    for (const Case& file : {Case{"notes.txt", true}, Case{"missing.divx", false}}) {
        SCOPED_TRACE(file.name);
        const std::string path = scratch.at(file.name);
        drop(path);
        EXPECT_EQ(errorBoxShows(file.errorBox), file.errorBox);
        const std::string titleAfterDrop = program->title(window);
        EXPECT_EQ(openUri("file://" + path), "");
        EXPECT_EQ(errorBoxShows(file.errorBox), file.errorBox);
        EXPECT_EQ(program->title(window), titleAfterDrop);
        EXPECT_TRUE(program->running());
    }
    EXPECT_EQ(status(), "Stopped");
    EXPECT_EQ(program->title(window), "Quorvid");
    program->requestClose(window);
    EXPECT_EQ(program->waitForExit(), std::optional<int>(0)) << program->errorOutput();
}

TEST_F(RemoteInput, ArgumentsAreCheckedAndTakenToTheNearestEnd) {
    EXPECT_EQ(client->call(BusClient::kPlayer, "Seek", "s", "10"), kInvalidArgs);
    EXPECT_EQ(client->call(BusClient::kPlayer, "SetPosition", "x", std::int64_t{5}), kInvalidArgs);
    EXPECT_EQ(client->setDouble(BusClient::kPlayer, "Volume", std::nan("")), kInvalidArgs);
    EXPECT_EQ(
        client->setDouble(BusClient::kPlayer, "Volume", std::numeric_limits<double>::infinity()),
        kInvalidArgs);
    EXPECT_EQ(client->setDouble(BusClient::kPlayer, "Rate", 2.0), kInvalidArgs);
    EXPECT_EQ(client->setDouble(BusClient::kPlayer, "Rate", 1.0), "");
    EXPECT_NE(client->call(BusClient::kPlayer, "NoSuchMethod"), "");

    EXPECT_EQ(client->setDouble(BusClient::kPlayer, "Volume", -3.0), "");
    EXPECT_TRUE(pollUntil([&] { return volume() == 0.0; }, 10s)) << volume();
    EXPECT_EQ(client->setDouble(BusClient::kPlayer, "Volume", 7.5), "");
    EXPECT_TRUE(pollUntil([&] { return volume() == 1.0; }, 10s)) << volume();

    // A stale track and a position before the start are ignored.
    ASSERT_TRUE(pollUntil([&] { return positionUs() > 0; }, 10s));
    const std::int64_t before = positionUs();
    EXPECT_EQ(client->call(BusClient::kPlayer, "SetPosition", "ox",
                           "/org/quorvid/Quorvid/track/999", std::int64_t{8'000'000}),
              "");
    const std::string track = client->metadata().front().second;
    EXPECT_EQ(client->call(BusClient::kPlayer, "SetPosition", "ox", track.c_str(),
                           std::int64_t{-8'000'000}),
              "");
    EXPECT_TRUE(program->waitForTitleWrites(window, 3));
    EXPECT_LT(positionUs(), before + 3'000'000);

    // The farthest seeks end at either end of the clip.
    EXPECT_EQ(
        client->call(BusClient::kPlayer, "Seek", "x", std::numeric_limits<std::int64_t>::min()),
        "");
    EXPECT_TRUE(pollUntil([&] { return positionUs() < 2'000'000; }, 10s)) << positionUs();
    EXPECT_EQ(
        client->call(BusClient::kPlayer, "Seek", "x", std::numeric_limits<std::int64_t>::max()),
        "");
    EXPECT_TRUE(pollUntil([&] { return positionUs() >= 9'000'000 || status() == "Stopped"; }, 10s))
        << positionUs();
    EXPECT_TRUE(program->running());
}

// Calls of every kind, the queued commands among them beyond what the
// program queues: each gets its answer, from the program itself.
TEST_F(RemoteInput, ABurstOfAThousandCallsIsAnsweredAndTheWindowKeepsAnswering) {
    constexpr int kCalls = 1000;
    const auto started = std::chrono::steady_clock::now();
    for (int index = 0; index < kCalls; ++index) {
        sd_bus_message* call = nullptr;
        switch (index % 5) {
        case 0:
            call = client->newCall("org.freedesktop.DBus.Properties", "Get");
            sd_bus_message_append(call, "ss", BusClient::kPlayer, "PlaybackStatus");
            break;
        case 1:
            call = client->newCall(BusClient::kPlayer, "Seek");
            sd_bus_message_append(call, "x", std::int64_t{0});
            break;
        case 2:
            call = client->newCall(BusClient::kPlayer, "OpenUri");
            sd_bus_message_append(call, "s", "http://example.com/clip.divx");
            break;
        case 3:
            call = client->newCall("org.freedesktop.DBus.Properties", "Set");
            sd_bus_message_append(call, "ssv", BusClient::kPlayer, "Volume", "d", 0.7);
            break;
        default:
            call = client->newCall("org.freedesktop.DBus.Properties", "GetAll");
            sd_bus_message_append(call, "s", BusClient::kPlayer);
            break;
        }
        ASSERT_TRUE(client->sendAsync(call));
    }
    const BusClient::Answers answers = client->answersWithin(60s);
    const auto answered = std::chrono::steady_clock::now();
    EXPECT_EQ(answers.returns + answers.errors, kCalls);
    EXPECT_EQ(answers.fromDaemon, 0);
    EXPECT_GE(answers.errors, kCalls / 5);
    // The window's timer still ticks at its pace.
    EXPECT_TRUE(program->waitForTitleWrites(window, 2, 3s));
    const auto probed = std::chrono::steady_clock::now();
    EXPECT_TRUE(pollUntil([&] { return volume() == 0.7; }, 10s)) << volume();
    EXPECT_EQ(status(), "Playing");
    std::cout << "burst answered in "
              << std::chrono::duration_cast<std::chrono::milliseconds>(answered - started).count()
              << " ms, window answered "
              << std::chrono::duration_cast<std::chrono::milliseconds>(probed - answered).count()
              << " ms later; " << answers.returns << " returns, " << answers.errors << " errors\n";
}

} // namespace
} // namespace desktop
