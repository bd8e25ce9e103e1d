#include "tests/playback/PlayerFixture.h"

#include <atomic>

namespace {

using CachedLength = PlayerFixture;

// getLength may run on two threads while a third stops the player: the cache
// must be read and written without a data race (run under ThreadSanitizer),
// and after the last stop the cache holds no stale length.
TEST_F(CachedLength, IsSafeToReadAndResetFromSeveralThreads) {
    startPlaying(clips::kSixSeconds);
    ASSERT_TRUE(waitFor([&] { return player.getLength() > 0; }));

    std::atomic<bool> stopping = false;
    auto reader = [&] {
        while (!stopping)
            EXPECT_LE(player.getLength(), 6100);
    };
    std::thread first(reader), second(reader);
    for (int i = 0; i < 50; ++i) {
        player.stop();
        player.play();
    }
    player.stop();
    stopping = true;
    first.join();
    second.join();

    EXPECT_LE(player.getLength(), 0); // stopped: the engine has no length to give
}

} // namespace
