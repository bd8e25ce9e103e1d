#include "tests/ui/controlbar/BarFixture.h"

#include <atomic>
#include <future>
#include <thread>

namespace {

// Time refreshes from another thread while the user-interface thread lays the
// bar out and paints it: the buffers are rebuilt, drawn into and presented by
// both, and neither may wait for ever.
TEST_F(BarTest, RefreshesFromAnotherThreadMeetLayoutAndPainting) {
    constexpr int kRounds = 300;
    std::atomic<int> refreshed{0};
    auto refresher = std::async(std::launch::async, [&] {
        for (int round = 0; round < kRounds; ++round) {
            bar->refreshTime();
            ++refreshed;
        }
    });
    for (int round = 0; round < kRounds; ++round) {
        // Growing rebuilds the buffers now and then; shrinking keeps them.
        MoveWindow(bar->window(), 0, kBarTop, 600 + (round % 7) * 40, bar->barHeight(), TRUE);
        UpdateWindow(bar->window());
        if (round % 25 == 0)
            pumpFor(5);
    }
    ASSERT_EQ(refresher.wait_for(std::chrono::seconds(60)), std::future_status::ready)
        << "refreshes stopped after " << refreshed.load();
    EXPECT_EQ(refreshed.load(), kRounds);
    // The lock is free again: one more round on each thread finishes.
    bar->refreshTime();
    bar->layout();
}

} // namespace
