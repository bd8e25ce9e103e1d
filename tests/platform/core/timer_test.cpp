/*
 * Checks the message-queue timers: the id given to SetTimer coming back as the WM_TIMER wParam,
 * KillTimer stopping the ticks, late ticks coalescing into one, timer procedures run through
 * DispatchMessageW, and timers ending with their window. Each test gets a new 50 by 50 popup of a
 * recording class, with the received log cleared in SetUp, and the window is destroyed in
 * TearDown.
 */
#include "tests/platform/WindowTestSupport.h"

#include <thread>

namespace {

class Timers : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(x11Display(), nullptr);
        registerRecordingClass(u"TimerClass");
        received().clear();
        window = CreateWindowExW(0, u"TimerClass", u"", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr,
                                 nullptr, nullptr);
    }
    void TearDown() override { DestroyWindow(window); }
    HWND window = nullptr;
};

TEST_F(Timers, TimerMessagesCarryTheIdAndStopAfterKillTimer) {
    // For a window timer, SetTimer returns the id it was given.
    EXPECT_EQ(SetTimer(window, 100, 30, nullptr), 100u);
    MSG m;
    int ticks = 0;
    // GetMessageW blocks until the next message; the loop ends after the third WM_TIMER, roughly
    // 90 ms in at a 30 ms period.
    while (ticks < 3 && GetMessageW(&m, nullptr, 0, 0)) {
        if (m.message == WM_TIMER) {
            EXPECT_EQ(m.hwnd, window);
            EXPECT_EQ(m.wParam, 100u);
            ++ticks;
        }
        DispatchMessageW(&m);
    }
    EXPECT_EQ(receivedOf(WM_TIMER).size(), 3u);
    EXPECT_TRUE(KillTimer(window, 100));
    // The second KillTimer fails because the timer is already gone.
    EXPECT_FALSE(KillTimer(window, 100));
    received().clear();
    // 150 ms is five periods, long enough for ticks to appear if the timer were still running.
    pumpFor(150);
    EXPECT_TRUE(receivedOf(WM_TIMER).empty());
}

TEST_F(Timers, LateTicksCoalesceIntoOne) {
    SetTimer(window, 1, 10, nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(200)); // twenty periods missed
    MSG m;
    int timers = 0;
    // Messages are removed without being dispatched and only the WM_TIMER ones are counted; the
    // twenty missed periods must yield just one.
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE))
        timers += m.message == WM_TIMER ? 1 : 0;
    EXPECT_EQ(timers, 1);
    KillTimer(window, 1);
}

TEST_F(Timers, CallbackTimersRunTheirCallbackThroughDispatch) {
    // These are static so the lambda, which captures nothing and must convert to a plain procedure
    // pointer, can reach them.
    static int calls = 0;
    static UINT_PTR seenId = 0;
    calls = 0;
    // With no window, the id that SetTimer returns is the one the callback later receives.
    const UINT_PTR id = SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR timerId, DWORD) {
        ++calls;
        seenId = timerId;
    });
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(pumpUntil([] { return calls >= 2; }));
    EXPECT_EQ(seenId, id);
    KillTimer(nullptr, id);
}

int procedureCalls = 0;
void countingProcedure(HWND, UINT, UINT_PTR, DWORD) {
    ++procedureCalls;
}

// Dispatch calls a WM_TIMER's lParam only when it is the procedure given to
// SetTimer for that window and id; anything else posted goes to the window
// procedure. Under AddressSanitizer a call through a made-up address ends
// the test.
TEST_F(Timers, APostedTimerMessageCallsOnlyTheProcedureGivenToSetTimer) {
    // The 60000 ms period keeps the registered timer from firing during the checks, so every
    // WM_TIMER seen here is one posted by the test.
    SetTimer(window, 9, 60000, countingProcedure);
    const auto made = static_cast<LPARAM>(0x1000);
    const auto real = reinterpret_cast<LPARAM>(&countingProcedure);
    struct Case {
        UINT_PTR id;
        LPARAM lParam;
        bool callsProcedure;
    };
    // Only id 9 paired with the real procedure address matches what SetTimer registered; every
    // other pairing must reach the window procedure instead.
    for (const Case& c :
         {Case{7, made, false}, Case{9, made, false}, Case{7, real, false}, Case{9, real, true}}) {
        procedureCalls = 0;
        received().clear();
        PostMessageW(window, WM_TIMER, c.id, c.lParam);
        MSG m;
        // Filtering on this window and on WM_TIMER picks out exactly the message just posted.
        ASSERT_TRUE(PeekMessageW(&m, window, WM_TIMER, WM_TIMER, PM_REMOVE));
        DispatchMessageW(&m);
        EXPECT_EQ(procedureCalls, c.callsProcedure ? 1 : 0) << c.id << " " << c.lParam;
        EXPECT_EQ(receivedOf(WM_TIMER).size(), c.callsProcedure ? 0u : 1u)
            << c.id << " " << c.lParam;
    }
    KillTimer(window, 9);
    procedureCalls = 0;
    // After KillTimer no procedure is registered, and a WM_TIMER with no window has no window
    // procedure to reach, so dispatch must return 0 and call nothing.
    PostMessageW(nullptr, WM_TIMER, 1, made);
    MSG m;
    ASSERT_TRUE(PeekMessageW(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
    EXPECT_EQ(DispatchMessageW(&m), 0);
    EXPECT_EQ(procedureCalls, 0);
}

TEST_F(Timers, AWindowTimerWithAProcedureCallsIt) {
    procedureCalls = 0;
    SetTimer(window, 3, 10, countingProcedure);
    EXPECT_TRUE(pumpUntil([] { return procedureCalls >= 2; }));
    EXPECT_TRUE(receivedOf(WM_TIMER).empty()) << "the procedure takes the place of the window's";
    KillTimer(window, 3);
}

TEST_F(Timers, DestroyingTheWindowKillsItsTimers) {
    SetTimer(window, 5, 10, nullptr);
    DestroyWindow(window);
    EXPECT_FALSE(KillTimer(window, 5));
    EXPECT_EQ(SetTimer(window, 5, 10, nullptr), 0u) << "no timers on dead windows";
    // Cleared so that TearDown's DestroyWindow gets a null handle instead of the dead one.
    window = nullptr;
}

} // namespace
