// Engine events reach the play logic through the main window's queue: the
// callback on libvlc's thread only posts, and the user-interface thread acts
// on the player current at that moment.
#include "platform/kernel.h"
#include "tests/playback/PlayLogicFixture.h"

#include <thread>
#include <vlc/vlc.h>

// Many engine instances load plug-ins with thread-local storage; the leak
// check's walk over that storage then crashes in the loader's tables at
// exit. Its pointers into the heap are the loader's own (lsan.supp).
extern "C" const char* __lsan_default_options() {
    return "use_tls=0";
}

namespace {

class PlayLogicEvents : public PlayLogicFixture {};

// The callback returns although the user-interface thread is not running
// its loop, and what it leaves behind is the event's type in the queue.
TEST_F(PlayLogicEvents, TheCallbackOnlyPostsTheEventType) {
    libvlc_event_t event{};
    event.type = libvlc_MediaPlayerPaused;
    std::thread engineThread([&] { PlayLogic::handleProc(&event, nullptr); });
    engineThread.join();
    MSG message{};
    ASSERT_TRUE(PeekMessageW(&message, appGlobals.mainWindow, kPlayerEventMessage,
                             kPlayerEventMessage, PM_REMOVE));
    EXPECT_EQ(message.wParam, static_cast<WPARAM>(libvlc_MediaPlayerPaused));
    EXPECT_EQ(logic().player(), nullptr);
}

// Events still queued for a player that has gone act on the current state.
TEST_F(PlayLogicEvents, EventsAfterTheReleaseTouchNothingFreed) {
    ASSERT_TRUE(loadAndRun(clips::widePath(clips::kTenSeconds)));
    logic().stop();
    logic().releasePlayer();
    for (int type :
         {libvlc_MediaPlayerPlaying, libvlc_MediaPlayerTimeChanged, libvlc_MediaPlayerStopped})
        PostMessageW(appGlobals.mainWindow, kPlayerEventMessage, static_cast<WPARAM>(type), 0);
    pumpFor(100);
    EXPECT_EQ(logic().player(), nullptr);
}

// Every operation, over and over, while the engine keeps sending events.
TEST_F(PlayLogicEvents, ManyRoundsOfEveryOperationWhileEventsArrive) {
    fillFolder(clips::kTenSeconds, {"a.divx", "b.divx", "c.divx"});
    ASSERT_TRUE(loadAndRun(pathOf("a.divx")));
    const WORD operations[] = {resid::kPlay, resid::kMoveForward,  resid::kPlay,
                               resid::kNext, resid::kMoveBackward, resid::kStop,
                               resid::kPlay, resid::kPrevious};
    for (int round = 0; round < 240; ++round) {
        command(operations[round % std::size(operations)]);
        if (round % 40 == 39) {
            logic().stop();
            logic().releasePlayer();
            logic().play();
        }
        pumpFor(round % 3 == 0 ? 30 : 5);
    }
    command(resid::kPlay);
    EXPECT_TRUE(pumpUntil([&] { return playing() || state() == kStatePaused; }));
}

} // namespace
