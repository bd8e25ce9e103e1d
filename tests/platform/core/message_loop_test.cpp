#include "tests/platform/WindowTestSupport.h"

#include <atomic>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace {

class MessageLoop : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(x11Display(), nullptr);
        registerRecordingClass(u"LoopClass");
        window = CreateWindowExW(0, u"LoopClass", u"", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr,
                                 nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        received().clear();
    }
    void TearDown() override {
        DestroyWindow(window);
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    HWND window = nullptr;
};

TEST_F(MessageLoop, PostedMessagesComeInOrderAndQuitEndsTheLoop) {
    PostMessageW(window, WM_APP + 1, 1, 10);
    PostMessageW(window, WM_APP + 2, 2, 20);
    PostQuitMessage(7);
    MSG m;
    std::vector<UINT> got;
    while (GetMessageW(&m, nullptr, 0, 0)) {
        got.push_back(m.message);
        DispatchMessageW(&m);
    }
    EXPECT_EQ(got, (std::vector<UINT>{WM_APP + 1, WM_APP + 2}));
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(m.wParam, 7u);
    ASSERT_EQ(received().size(), 2u);
    EXPECT_EQ(received()[1].lParam, 20);
}

TEST_F(MessageLoop, PeekWithoutRemoveLeavesTheMessageAndFiltersApply) {
    PostMessageW(window, WM_USER + 5, 0, 0);
    PostMessageW(window, WM_APP + 9, 0, 0);
    MSG m;
    ASSERT_TRUE(PeekMessageW(&m, nullptr, WM_APP, WM_APP + 100, PM_NOREMOVE));
    EXPECT_EQ(m.message, WM_APP + 9);
    ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_USER + 5);
    ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_APP + 9);
    EXPECT_FALSE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageLoop, MessagesForDestroyedWindowsAreDropped) {
    const HWND doomed = CreateWindowExW(0, u"LoopClass", u"", WS_POPUP, 0, 0, 5, 5, nullptr,
                                        nullptr, nullptr, nullptr);
    PostMessageW(doomed, WM_APP, 0, 0);
    DestroyWindow(doomed);
    MSG m;
    EXPECT_FALSE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageLoop, PostFromAnotherThreadWakesASleepingLoop) {
    std::atomic<bool> started{false};
    std::thread poster([&] {
        while (!started)
            std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        PostMessageW(window, WM_APP + 3, 33, 0);
    });
    started = true;
    MSG m;
    ASSERT_TRUE(GetMessageW(&m, nullptr, 0, 0)); // no timer: only the post can wake it
    EXPECT_EQ(m.message, WM_APP + 3);
    EXPECT_EQ(m.wParam, 33u);
    poster.join();
}

TEST_F(MessageLoop, NarrowPostIsTheWidePost) {
    std::thread poster([&] { EXPECT_TRUE(PostMessageA(window, WM_APP + 4, 44, 440)); });
    MSG m;
    ASSERT_TRUE(GetMessageW(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, WM_APP + 4);
    EXPECT_EQ(m.lParam, 440);
    poster.join();
    PostMessageA(window, WM_APP + 5, 5, 0);
    PostMessageW(window, WM_APP + 6, 6, 0);
    ASSERT_TRUE(GetMessageW(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, WM_APP + 5) << "one queue, in the order of posting";
    DispatchMessageW(&m);
    EXPECT_TRUE(wasReceived(window, WM_APP + 5));
}

TEST_F(MessageLoop, ManyThreadsPostingLoseNothing) {
    constexpr int kThreads = 4, kEach = 200;
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t)
        posters.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i)
                PostMessageW(window, WM_APP, static_cast<WPARAM>(t), i);
        });
    int count = 0;
    MSG m;
    while (count < kThreads * kEach && GetMessageW(&m, nullptr, 0, 0))
        count += m.message == WM_APP ? 1 : 0;
    for (auto& p : posters)
        p.join();
    EXPECT_EQ(count, kThreads * kEach);
}

TEST_F(MessageLoop, SendMessageCallsTheProcedureDirectly) {
    extraHandling() = [](HWND, UINT message, WPARAM wParam, LPARAM, bool* handled) -> LRESULT {
        *handled = message == WM_APP + 7;
        return static_cast<LRESULT>(wParam * 2);
    };
    EXPECT_EQ(SendMessageW(window, WM_APP + 7, 21, 0), 42);
    EXPECT_EQ(SendMessageW(nullptr, WM_APP + 7, 21, 0), 0);
    extraHandling() = nullptr;
}

TEST_F(MessageLoop, NestedLoopEndsOnItsConditionAndWakesOnItsDescriptor) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::thread writer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        (void)!write(fds[1], "x", 1);
    });
    bool readable = false;
    EXPECT_TRUE(runNestedLoop(
        [&] {
            pollfd p{fds[0], POLLIN, 0};
            readable = poll(&p, 1, 0) > 0;
            return readable;
        },
        fds[0]));
    EXPECT_TRUE(readable);
    writer.join();
    close(fds[0]);
    close(fds[1]);
}

TEST_F(MessageLoop, NestedLoopHandsWmQuitToTheOuterLoop) {
    PostMessageW(window, WM_APP, 0, 0);
    PostQuitMessage(3);
    EXPECT_FALSE(runNestedLoop([] { return false; }));
    EXPECT_TRUE(wasReceived(window, WM_APP)) << "messages before the quit are dispatched";
    MSG m;
    EXPECT_FALSE(GetMessageW(&m, nullptr, 0, 0));
    EXPECT_EQ(m.wParam, 3u);
}

TEST_F(MessageLoop, LosingTheXConnectionEndsGetMessage) {
    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    XKillClient(other, xidFromHwnd(window));
    XSync(other, False);
    XCloseDisplay(other);
    MSG m;
    EXPECT_FALSE(GetMessageW(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_TRUE(x11ConnectionLost());
    EXPECT_FALSE(IsWindow(window)) << "the windows went with the connection";
    window = nullptr;
    EXPECT_NE(x11Display(), nullptr) << "a new connection can be opened";
}

} // namespace
