// A VlcPlayer bound to a real X window, with the engine events it reports.
#pragma once

#include "playback/VlcPlayer.h"
#include "tests/support/Clips.h"
#include "tests/support/XWindow.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

// Engine events as the callback saw them. The callback gets no user data, so
// the log is one per test program.
class EventLog {
public:
    static void record(const libvlc_event_t* event, void*) {
        std::lock_guard lock(mutex);
        types.push_back(VlcPlayer::eventType(event));
    }
    static std::vector<int> seen() {
        std::lock_guard lock(mutex);
        return types;
    }
    static void forget() {
        std::lock_guard lock(mutex);
        types.clear();
    }

private:
    static inline std::mutex mutex;
    static inline std::vector<int> types;
};

class PlayerFixture : public testing::Test {
protected:
    void SetUp() override {
        EventLog::forget();
        ASSERT_TRUE(player.initialize(nullptr));
        player.setWindow(window.handle());
        player.setEventCallback(&EventLog::record);
        player.attachEvents();
    }

    // Polls until the condition holds; false after the time limit.
    static bool waitFor(const std::function<bool()>& condition, int milliseconds = 8000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    bool waitForState(int state, int milliseconds = 8000) {
        return waitFor([&] { return player.getState() == state; }, milliseconds);
    }

    static bool sawEvent(int type) {
        const std::vector<int> seen = EventLog::seen();
        return std::find(seen.begin(), seen.end(), type) != seen.end();
    }

    // Opens the clip and plays it until the engine reports playing.
    void startPlaying(const std::string& clip) {
        ASSERT_TRUE(player.open(clips::widePath(clip)));
        player.play();
        ASSERT_TRUE(waitFor([&] { return player.isPlaying(); })) << clip;
    }

    // Made first: it initialises Xlib for threads. Off screen, so that the
    // video never covers a window whose pixels another test, running at the
    // same time on the same server, reads back.
    XWindow window{320, 240, -2000, -2000};
    VlcPlayer player;
};
