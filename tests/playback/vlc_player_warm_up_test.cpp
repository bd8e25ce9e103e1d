// The engine made on a thread of its own while the program makes its
// windows, and the decoder loaded beside it.
#include "playback/VlcPlayer.h"
#include "tests/support/Clips.h"
#include "tests/support/XWindow.h"

#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace {

bool decoderLoaded() {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find("libavcodec_plugin.so") != std::string::npos)
            return true;
    return false;
}

bool playsWithin(VlcPlayer& player, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!player.isPlaying()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// Each test runs in a process of its own, so nothing has loaded the decoder
// before it.
TEST(VlcPlayerWarmUp, LoadsTheDecoderBeforeAnyFileAndFreesWhatNobodyTook) {
    XWindow window{320, 240, -2000, -2000};
    ASSERT_FALSE(decoderLoaded());
    VlcPlayer::warmUp();
    VlcPlayer::endWarmUp();
    EXPECT_TRUE(decoderLoaded());
    VlcPlayer::endWarmUp(); // nothing left to wait for or free
}

TEST(VlcPlayerWarmUp, TheNextPlayerTakesTheEngineAndPlays) {
    XWindow window{320, 240, -2000, -2000};
    VlcPlayer::warmUp();
    VlcPlayer::warmUp(); // one warm-up at a time
    VlcPlayer player;
    ASSERT_TRUE(player.initialize(nullptr));
    player.setWindow(window.handle());
    ASSERT_TRUE(player.open(clips::widePath(clips::kSixSeconds)));
    player.play();
    EXPECT_TRUE(playsWithin(player, std::chrono::seconds(8)));
    player.release();
    VlcPlayer::endWarmUp();
    // A later player makes an engine of its own.
    VlcPlayer later;
    EXPECT_TRUE(later.initialize(nullptr));
}

} // namespace
