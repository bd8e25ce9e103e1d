// The program on the session bus: the first instance owns the MPRIS name,
// another one a name of its own; the root interface tells who it is, and
// Raise brings the window above one that covers it. The bus adds no thread
// to the program.
#include "tests/desktop/BusClient.h"
#include "tests/desktop/DesktopSession.h"
#include "tests/system/HandOffFixture.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <filesystem>
#include <iostream>

namespace desktop {
namespace {

std::string instanceName(pid_t pid) {
    return std::string(BusClient::kPlayerName) + ".instance" + std::to_string(pid);
}

int threadsOf(pid_t pid) {
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    return static_cast<int>(std::distance(std::filesystem::directory_iterator(tasks),
                                          std::filesystem::directory_iterator()));
}

class RemoteNames : public DesktopSession {
protected:
    void waitForName() {
        client = std::make_unique<BusClient>(busAddress);
        ASSERT_TRUE(client->connected());
        ASSERT_TRUE(pollUntil(
            [&] {
                return client->ownerPid(BusClient::kPlayerName) ==
                       static_cast<std::uint32_t>(program->pid());
            },
            20s));
    }

    // A window of another client over the program's, given the focus as
    // the user would by clicking into it; under a window manager, once the
    // manager has it in hand.
    Window cover() {
        const ScreenRect area = program->geometry(window);
        const Window covering = XCreateSimpleWindow(
            display, DefaultRootWindow(display), area.x, area.y, static_cast<unsigned>(area.width),
            static_cast<unsigned>(area.height), 0, 0, 0x336699);
        XSizeHints hints{};
        hints.flags = USPosition | USSize;
        hints.x = area.x;
        hints.y = area.y;
        hints.width = area.width;
        hints.height = area.height;
        XSetWMNormalHints(display, covering, &hints);
        XMapRaised(display, covering);
        XSync(display, False);
        const bool managed = handoff::windowManagerRuns(display);
        EXPECT_TRUE(pollUntil(
            [&] {
                return handoff::stackedAbove(display, covering, window) &&
                       (!managed || handoff::wmState(display, covering) == NormalState);
            },
            5s));
        if (managed)
            activateAsPager(display, covering);
        XTestFakeMotionEvent(display, DefaultScreen(display), area.x + area.width / 2,
                             area.y + area.height / 4, CurrentTime);
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
        XSync(display, False);
        return covering;
    }

    std::unique_ptr<BusClient> client;
};

TEST_F(RemoteNames, FirstInstanceOwnsTheNameAndAnotherTakesItsOwn) {
    ASSERT_NO_FATAL_FAILURE(startBus());
    ASSERT_NO_FATAL_FAILURE(startProgram({}));
    ASSERT_NO_FATAL_FAILURE(waitForName());
    const auto first = static_cast<std::uint32_t>(program->pid());

    EXPECT_EQ(client->getString(BusClient::kRoot, "Identity"), "Quorvid");
    EXPECT_EQ(client->getString(BusClient::kRoot, "DesktopEntry"), "quorvid");
    EXPECT_EQ(client->getBool(BusClient::kRoot, "CanQuit"), true);
    EXPECT_EQ(client->getBool(BusClient::kRoot, "CanRaise"), true);
    EXPECT_EQ(client->getBool(BusClient::kRoot, "HasTrackList"), false);
    EXPECT_EQ(client->getStrings(BusClient::kRoot, "SupportedUriSchemes"),
              std::vector<std::string>{"file"});
    EXPECT_EQ(client->getStrings(BusClient::kRoot, "SupportedMimeTypes"),
              std::vector<std::string>{"video/x-divx"});
    EXPECT_EQ(client->getString(BusClient::kPlayer, "PlaybackStatus"), "Stopped");
    EXPECT_EQ(client->getBool(BusClient::kPlayer, "CanPlay"), false);
    EXPECT_EQ(client->getBool(BusClient::kPlayer, "CanControl"), true);
    EXPECT_EQ(client->metadata(),
              (std::vector<std::pair<std::string, std::string>>{
                  {"mpris:trackid", "/org/mpris/MediaPlayer2/TrackList/NoTrack"}}));

    const std::unique_ptr<ProgramProcess> second = launch({});
    ASSERT_NE(second->waitForMainWindow(), kNoWindow) << second->errorOutput();
    const auto secondPid = static_cast<std::uint32_t>(second->pid());
    EXPECT_TRUE(
        pollUntil([&] { return client->ownerPid(instanceName(second->pid())) == secondPid; }, 20s));
    EXPECT_EQ(client->ownerPid(BusClient::kPlayerName), first);
}

TEST_F(RemoteNames, RaiseBringsTheWindowAboveOneCoveringIt) {
    ASSERT_NO_FATAL_FAILURE(startBus());
    ASSERT_NO_FATAL_FAILURE(startProgram({}));
    ASSERT_NO_FATAL_FAILURE(waitForName());
    const Window covering = cover();
    EXPECT_EQ(client->call(BusClient::kRoot, "Raise"), "");
    EXPECT_TRUE(pollUntil([&] { return handoff::stackedAbove(display, window, covering); }, 10s));
}

// Under a window manager Raise activates the window, and restores it first
// when it is minimised.
TEST_F(RemoteNames, RaiseUnderAWindowManagerActivatesAndRestores) {
    ChildProcess manager({"openbox", "--sm-disable"},
                         ChildOptions{{}, {}, false, "", scratch.at("openbox.log")});
    ASSERT_TRUE(pollUntil([&] { return handoff::windowManagerRuns(display); }, 20s));
    ASSERT_NO_FATAL_FAILURE(startBus());
    ASSERT_NO_FATAL_FAILURE(startProgram({}));
    ASSERT_NO_FATAL_FAILURE(waitForName());
    const Window covering = cover();
    ASSERT_TRUE(pollUntil([&] { return handoff::activeWindow(display) == covering; }, 5s));
    EXPECT_EQ(client->call(BusClient::kRoot, "Raise"), "");
    EXPECT_TRUE(pollUntil([&] { return handoff::activeWindow(display) == window; }, 10s));
    EXPECT_TRUE(handoff::stackedAbove(display, window, covering));

    XIconifyWindow(display, window, DefaultScreen(display));
    XSync(display, False);
    ASSERT_TRUE(pollUntil([&] { return handoff::wmState(display, window) == IconicState; }, 5s));
    EXPECT_EQ(client->call(BusClient::kRoot, "Raise"), "");
    EXPECT_TRUE(pollUntil([&] { return handoff::wmState(display, window) == NormalState; }, 10s));
    EXPECT_TRUE(pollUntil([&] { return handoff::activeWindow(display) == window; }, 10s));
}

// Idle with its window up, the program runs as many threads on the bus as
// without one, and as many after answering calls.
TEST_F(RemoteNames, TheBusAddsNoThread) {
    ASSERT_NO_FATAL_FAILURE(startProgram({}));
    ASSERT_TRUE(program->waitForTitleWrites(window, 3));
    const int withoutBus = threadsOf(program->pid());
    program.reset();

    ASSERT_NO_FATAL_FAILURE(startBus());
    ASSERT_NO_FATAL_FAILURE(startProgram({}));
    ASSERT_NO_FATAL_FAILURE(waitForName());
    ASSERT_TRUE(program->waitForTitleWrites(window, 3));
    EXPECT_EQ(threadsOf(program->pid()), withoutBus);
    for (int call = 0; call < 50; ++call)
        EXPECT_EQ(client->getString(BusClient::kPlayer, "PlaybackStatus"), "Stopped");
    EXPECT_EQ(client->call(BusClient::kPlayer, "Play"), "");
    EXPECT_TRUE(program->waitForTitleWrites(window, 3));
    EXPECT_EQ(threadsOf(program->pid()), withoutBus);
    std::cout << "threads: " << withoutBus << "\n";
}

} // namespace
} // namespace desktop
