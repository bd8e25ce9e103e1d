// The fuzz driver's watchdog: a file that outlasts the bound ends the
// process with the hang status and names the file; one that finishes in time,
// or a watchdog disarmed, lets the process go on.
#include "tests/fuzz/Watchdog.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>

namespace {

void stuckOn(std::size_t index) {
    Watchdog watchdog(1);
    watchdog.arm(index);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::exit(0);
}

// Each piece of work well inside the bound, the bound restarting each time.
void quickWork(bool disarmAtEnd) {
    Watchdog watchdog(1);
    for (std::size_t index = 0; index < 4; ++index) {
        watchdog.arm(index);
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
    }
    if (disarmAtEnd) {
        watchdog.disarm();
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    }
    std::exit(0);
}

TEST(WatchdogDeathTest, WorkPastTheBoundEndsTheProcessNamingIt) {
    testing::GTEST_FLAG(death_test_style) = "threadsafe";
    EXPECT_EXIT(stuckOn(7), testing::ExitedWithCode(Watchdog::kHungStatus),
                "file 7 still running after 1 s");
}

TEST(WatchdogDeathTest, WorkWithinTheBoundGoesOn) {
    testing::GTEST_FLAG(death_test_style) = "threadsafe";
    for (const bool disarm : {false, true}) {
        SCOPED_TRACE(disarm ? "disarmed afterwards" : "armed to the end");
        EXPECT_EXIT(quickWork(disarm), testing::ExitedWithCode(0), "");
    }
}

} // namespace
