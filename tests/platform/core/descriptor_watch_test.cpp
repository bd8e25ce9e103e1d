// A descriptor watched from the message loop: served on the user-interface
// thread while the loop waits, in nested loops too, and dropped once it
// reports an error or hang-up.
#include "platform/messagebox.h"
#include "platform/modal/Modal.h"
#include "tests/platform/modal/dialog_modal_script.h"

#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

// One end of a pipe watched, with what its callback saw.
struct Watched {
    int fds[2] = {-1, -1};
    unsigned id = 0;
    int calls = 0;
    short lastEvents = 0;
    std::string data;
    std::thread::id thread;
    std::function<void(Watched&)> before; // run before the callback reads
    std::function<void(Watched&)> then;   // run at the end of each call

    Watched() { EXPECT_EQ(pipe2(fds, O_CLOEXEC | O_NONBLOCK), 0); }
    ~Watched() {
        unwatchDescriptor(id);
        for (int fd : fds)
            if (fd >= 0)
                close(fd);
    }
    int& readEnd() { return fds[0]; }
    int& writeEnd() { return fds[1]; }

    bool watch(int fd, short events) {
        id = watchDescriptor(fd, events, &Watched::called, this);
        return id != 0;
    }
    void write(const char* text) const { ASSERT_GT(::write(fds[1], text, strlen(text)), 0); }

    static void called(int fd, short events, void* context) {
        auto& self = *static_cast<Watched*>(context);
        ++self.calls;
        self.lastEvents = events;
        self.thread = std::this_thread::get_id();
        if (self.before)
            self.before(self);
        char buffer[64];
        ssize_t got;
        while ((events & POLLIN) && (got = read(fd, buffer, sizeof buffer)) > 0)
            self.data.append(buffer, static_cast<size_t>(got));
        if (self.then)
            self.then(self);
    }
};

bool readable(int fd) {
    pollfd entry{fd, POLLIN, 0};
    return poll(&entry, 1, 0) > 0 && (entry.revents & POLLIN);
}

// Lets the loop sleep in its wait until a timer of `milliseconds` ends it:
// a watch that is ready would be served there at once.
void waitInTheLoop(int milliseconds) {
    const UINT_PTR timer = SetTimer(nullptr, 0, static_cast<UINT>(milliseconds), nullptr);
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0) && !(m.message == WM_TIMER && m.wParam == timer))
        DispatchMessageW(&m);
    KillTimer(nullptr, timer);
}

class DescriptorWatch : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(x11Display(), nullptr); }
    void TearDown() override {
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
};

TEST_F(DescriptorWatch, AWriteFromAnotherThreadWakesTheLoopAndIsReadOnItsThread) {
    Watched pipe;
    ASSERT_TRUE(pipe.watch(pipe.readEnd(), POLLIN));
    pipe.then = [](Watched&) { PostMessageW(nullptr, WM_APP + 1, 0, 0); };
    const UINT_PTR deadline = SetTimer(nullptr, 0, 5000, nullptr);
    std::thread writer([&] { pipe.write("hello"); });
    MSG m;
    ASSERT_TRUE(GetMessageW(&m, nullptr, 0, 0));
    writer.join();
    KillTimer(nullptr, deadline);
    EXPECT_EQ(m.message, WM_APP + 1) << "the callback ran before the deadline";
    EXPECT_EQ(pipe.calls, 1);
    EXPECT_EQ(pipe.data, "hello");
    EXPECT_EQ(pipe.thread, std::this_thread::get_id());
}

TEST_F(DescriptorWatch, ARemovedWatchIsNotCalledAgain) {
    Watched pipe;
    ASSERT_TRUE(pipe.watch(pipe.readEnd(), POLLIN));
    pipe.write("a");
    ASSERT_TRUE(pumpUntil([&] { return pipe.calls == 1; }));
    EXPECT_TRUE(unwatchDescriptor(pipe.id));
    EXPECT_FALSE(unwatchDescriptor(pipe.id)) << "once only";
    pipe.write("b");
    waitInTheLoop(50);
    EXPECT_EQ(pipe.calls, 1);
    EXPECT_TRUE(readable(pipe.readEnd())) << "nobody took the second write";
}

// Each message taken posts the next, so the loop never waits.
TEST_F(DescriptorWatch, IsServedByALoopThatNeverRunsOutOfMessages) {
    Watched pipe;
    ASSERT_TRUE(pipe.watch(pipe.readEnd(), POLLIN));
    pipe.write("busy");
    PostMessageW(nullptr, WM_APP + 2, 0, 0);
    MSG m;
    int taken = 0;
    while (pipe.calls == 0 && taken < 1000 && GetMessageW(&m, nullptr, 0, 0)) {
        ++taken;
        PostMessageW(nullptr, WM_APP + 2, 0, 0);
    }
    EXPECT_EQ(pipe.data, "busy") << "after " << taken << " messages";
}

// Both are ready in the same wait; whichever runs first removes the other,
// which then must not run, although poll() reported it.
TEST_F(DescriptorWatch, AWatchRemovedByAnotherCallbackIsNotCalled) {
    Watched first, second;
    ASSERT_TRUE(first.watch(first.readEnd(), POLLIN));
    ASSERT_TRUE(second.watch(second.readEnd(), POLLIN));
    first.then = [&](Watched&) { unwatchDescriptor(second.id); };
    second.then = [&](Watched&) { unwatchDescriptor(first.id); };
    first.write("1");
    second.write("2");
    waitInTheLoop(50);
    EXPECT_EQ(first.calls + second.calls, 1);
}

TEST_F(DescriptorWatch, BadWatchesAreRefused) {
    const auto ignore = [](int, short, void*) {};
    EXPECT_EQ(watchDescriptor(-1, POLLIN, ignore, nullptr), 0u);
    EXPECT_EQ(watchDescriptor(0, POLLIN, nullptr, nullptr), 0u);
    EXPECT_EQ(watchDescriptor(0, POLLERR, ignore, nullptr), 0u) << "told anyway, not asked for";
    EXPECT_FALSE(unwatchDescriptor(0));
}

// Each way for a watched descriptor to die: the callback hears of it once,
// and the watch is gone instead of waking the loop again and again.
struct Ending {
    const char* what;
    bool watchWriteEnd;
    short events;
    short told;
    void (*end)(Watched&);
    const char* lastData; // what the callback could still read
};

class DeadDescriptor : public DescriptorWatch, public testing::WithParamInterface<Ending> {};

TEST_P(DeadDescriptor, IsToldOnceAndDropped) {
    const Ending& c = GetParam();
    Watched pipe;
    ASSERT_TRUE(pipe.watch(c.watchWriteEnd ? pipe.writeEnd() : pipe.readEnd(), c.events));
    c.end(pipe);
    ASSERT_TRUE(pumpUntil([&] { return pipe.calls > 0; }));
    EXPECT_TRUE(pipe.lastEvents & c.told) << c.what << ": told " << pipe.lastEvents;
    waitInTheLoop(50);
    EXPECT_EQ(pipe.calls, 1) << c.what;
    EXPECT_FALSE(unwatchDescriptor(pipe.id)) << c.what << ": already dropped";
    EXPECT_EQ(pipe.data, c.lastData) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Endings, DeadDescriptor,
    testing::Values(Ending{"writer gone", false, POLLIN, POLLHUP,
                           [](Watched& p) {
                               p.write("last words");
                               close(std::exchange(p.writeEnd(), -1));
                           },
                           "last words"},
                    Ending{"reader gone", true, 0, POLLERR,
                           [](Watched& p) { close(std::exchange(p.readEnd(), -1)); }, ""},
                    Ending{"closed while watched", false, POLLIN, POLLNVAL,
                           [](Watched& p) { close(std::exchange(p.readEnd(), -1)); }, ""}));

// A message box runs its own loop; the watch is served there, on this thread.
TEST_F(DescriptorWatch, IsServedInsideAMessageBox) {
    Watched pipe;
    ASSERT_TRUE(pipe.watch(pipe.readEnd(), POLLIN));
    bool boxOpenWhenCalled = false;
    pipe.then = [&](Watched&) {
        const HWND box = openMessageBoxWindow();
        boxOpenWhenCalled = box != nullptr;
        if (box != nullptr)
            PostMessageW(box, WM_CLOSE, 0, 0);
    };
    std::thread writer;
    ModalScript script({[&] {
                           if (openMessageBoxWindow() == nullptr)
                               return false;
                           writer = std::thread([&] { pipe.write("x"); });
                           return true;
                       }},
                       [] {
                           if (HWND box = openMessageBoxWindow())
                               PostMessageW(box, WM_CLOSE, 0, 0);
                       });
    EXPECT_EQ(MessageBoxW(nullptr, u"Waiting", u"Watch", MB_OK), IDOK);
    if (writer.joinable())
        writer.join();
    EXPECT_FALSE(script.timedOut());
    EXPECT_TRUE(boxOpenWhenCalled);
    EXPECT_EQ(pipe.thread, std::this_thread::get_id());
}

// A callback that runs a nested loop of its own, with its descriptor still
// readable, is not called again from inside it; other watches still are.
TEST_F(DescriptorWatch, ACallbackIsNotReenteredByItsOwnNestedLoop) {
    Watched outer, inner;
    ASSERT_TRUE(outer.watch(outer.readEnd(), POLLIN));
    ASSERT_TRUE(inner.watch(inner.readEnd(), POLLIN));
    bool innerServedInside = false;
    outer.before = [&](Watched& self) {
        if (self.calls > 1)
            return;
        inner.write("i");
        innerServedInside = pumpUntil([&] { return inner.calls > 0; });
    };
    outer.write("o");
    ASSERT_TRUE(pumpUntil([&] { return outer.calls > 0; }));
    EXPECT_EQ(outer.calls, 1) << "not re-entered while its nested loop ran";
    EXPECT_TRUE(innerServedInside);
    EXPECT_EQ(outer.data, "o");
}

} // namespace
