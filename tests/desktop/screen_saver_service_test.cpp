// With a screen-saver service on the session bus the program asks it to
// hold the saver off (application "Quorvid") while a video plays and gives
// the cookie back on pause, at the clip's end and at exit; the X server's
// own suspension is then left alone. A killed program's name vanishes from
// the bus with its cookie still held, so the service lets go by itself. A
// bus that goes away hands the hold to the X server, quietly and without
// trying again and again.
#include "tests/desktop/DesktopSession.h"
#include "tests/support/Clips.h"

#include <X11/keysym.h>
#include <csignal>
#include <iostream>

namespace desktop {
namespace {

class ServiceScreenSaver : public DesktopSession {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(DesktopSession::SetUp());
        setSaverTimeout(2);
        ASSERT_NO_FATAL_FAILURE(startBus());
        ASSERT_NO_FATAL_FAILURE(startScreenSaverService());
    }

    std::string pid() const { return "pid=" + std::to_string(program->pid()); }
    int inhibits() const { return countServiceLines({"hold", pid(), "app=Quorvid"}); }
    int releases() const { return countServiceLines({"release", pid(), "app=Quorvid", "held"}); }
    bool inhibitsReach(int count) const {
        return pollUntil([&] { return inhibits() >= count; }, 20s) && inhibits() == count;
    }
    std::string serviceLines() const {
        std::string text;
        for (const std::string& line : linesOf(serviceLog()))
            text += line + "\n";
        return text;
    }
    bool releasesReach(int count) const {
        return pollUntil([&] { return releases() >= count; }, 20s) && releases() == count;
    }
};

TEST_F(ServiceScreenSaver, HeldWhilePlayingAndGivenBackOnPauseAndAtExit) {
    ASSERT_NO_FATAL_FAILURE(
        startPlaying(clipAlone(clips::kTenSeconds, "video.divx"), "video.divx"));
    ASSERT_TRUE(inhibitsReach(1)) << serviceLines();
    ASSERT_NO_FATAL_FAILURE(typeKey(XK_space));
    EXPECT_TRUE(releasesReach(1)) << serviceLines() << program->errorOutput();
    ASSERT_NO_FATAL_FAILURE(typeKey(XK_space));
    EXPECT_TRUE(inhibitsReach(2)) << serviceLines();
    program->requestClose(window);
    EXPECT_EQ(program->waitForExit(), std::optional<int>(0)) << program->errorOutput();
    EXPECT_TRUE(releasesReach(2)) << serviceLines();
    EXPECT_EQ(countServiceLines({"release", pid(), "unknown"}), 0);
    // What the engine's own screen-saver module asked for, under its own
    // name, for the record.
    for (const std::string& line : linesOf(serviceLog()))
        if (line.find(pid()) != std::string::npos && line.find("Quorvid") == std::string::npos)
            std::cout << "engine: " << line << "\n";
}

// Alone in its folder, the clip plays to its end and nothing follows it.
TEST_F(ServiceScreenSaver, GivenBackWhenTheClipEnds) {
    ASSERT_NO_FATAL_FAILURE(
        startPlaying(clipAlone(clips::kTwoSeconds, "short.divx"), "short.divx"));
    ASSERT_TRUE(inhibitsReach(1)) << serviceLines();
    EXPECT_TRUE(releasesReach(1)) << serviceLines();
    EXPECT_TRUE(pollUntil([&] { return program->title(window) == "Quorvid"; }, 10s));
    EXPECT_EQ(inhibits(), 1) << serviceLines();
    // Played again, it is held again.
    ASSERT_NO_FATAL_FAILURE(typeKey(XK_space));
    EXPECT_TRUE(inhibitsReach(2)) << serviceLines();
}

TEST_F(ServiceScreenSaver, KilledProgramVanishesWithItsCookieHeld) {
    ASSERT_NO_FATAL_FAILURE(
        startPlaying(clipAlone(clips::kTenSeconds, "video.divx"), "video.divx"));
    ASSERT_TRUE(inhibitsReach(1));
    // The service holds the saver off; the program leaves the X server's
    // suspension alone, so the stand-in, which holds nothing, lets it come.
    resetSaver();
    EXPECT_TRUE(pollUntil([&] { return saverOn(); }, 8s));
    const std::string killedPid = pid();
    kill(program->pid(), SIGKILL);
    ASSERT_TRUE(program->waitForExit().has_value());
    EXPECT_TRUE(waitForServiceLine({"vanished", killedPid, "Quorvid"}));
    EXPECT_EQ(countServiceLines({"release", killedPid}), 0);
}

TEST_F(ServiceScreenSaver, BusGoingAwayHandsTheHoldToTheServer) {
    ASSERT_NO_FATAL_FAILURE(
        startPlaying(clipAlone(clips::kTenSeconds, "video.divx"), "video.divx"));
    ASSERT_TRUE(inhibitsReach(1));
    stopBus();
    resetSaver();
    EXPECT_TRUE(saverStaysOff(3s));
    ASSERT_NO_FATAL_FAILURE(typeKey(XK_space));
    const double cpuBefore = programCpuSeconds();
    EXPECT_TRUE(pollUntil([&] { return saverOn(); }, 10s));
    // Paused and without a bus, the program idles: no attempts to reconnect.
    const double cpuUsed = programCpuSeconds() - cpuBefore;
    EXPECT_LT(cpuUsed, 0.5) << cpuUsed;
    program->requestClose(window);
    EXPECT_EQ(program->waitForExit(), std::optional<int>(0)) << program->errorOutput();
    EXPECT_EQ(programDesktopErrors(), std::vector<std::string>{});
}

} // namespace
} // namespace desktop
