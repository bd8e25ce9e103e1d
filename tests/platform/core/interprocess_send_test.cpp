#include "tests/platform/WindowTestSupport.h"

#include <csignal>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The answerer program, running until the test ends.
class Answerer {
public:
    explicit Answerer(const char* mode) {
        int out[2];
        if (pipe(out) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            execl(MESSAGE_ANSWERER, MESSAGE_ANSWERER, mode, static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        FILE* stream = fdopen(out[0], "r");
        unsigned long id = 0;
        if (stream != nullptr && std::fscanf(stream, "%lu", &id) == 1)
            window_ = hwndFromXid(id);
        if (stream != nullptr)
            std::fclose(stream);
    }
    ~Answerer() { stop(); }
    Answerer(const Answerer&) = delete;
    Answerer& operator=(const Answerer&) = delete;

    HWND window() const { return window_; }
    void stop() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

private:
    pid_t pid_ = -1;
    HWND window_ = nullptr;
};

using Clock = std::chrono::steady_clock;

class InterProcessSend : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(x11Display(), nullptr); }
};

TEST_F(InterProcessSend, AnotherProcessAnswersThroughItsWindowProcedure) {
    Answerer answerer("answer");
    ASSERT_NE(answerer.window(), nullptr);
    EXPECT_TRUE(IsWindow(answerer.window()));
    EXPECT_EQ(SendMessageW(answerer.window(), 0x81F7, 0, 0), 0x81F7);
    EXPECT_EQ(SendMessageW(answerer.window(), WM_APP + 1, 40, 2), 42);
    EXPECT_EQ(SendMessageW(answerer.window(), WM_APP + 2, 0, 0), 0) << "unhandled: DefWindowProcW";
}

TEST_F(InterProcessSend, ASilentWindowYieldsZeroWithinTheBound) {
    Answerer answerer("silent");
    ASSERT_NE(answerer.window(), nullptr);
    const auto start = Clock::now();
    EXPECT_EQ(SendMessageW(answerer.window(), 0x81F7, 0, 0), 0);
    // Bounded, not timed: the wait must end, and not much later than the bound.
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(kSendMessageTimeoutMs * 3));
}

TEST_F(InterProcessSend, DeadAndForeignWindowsYieldZeroAtOnce) {
    Answerer answerer("answer");
    const HWND window = answerer.window();
    ASSERT_NE(window, nullptr);
    answerer.stop();
    ASSERT_TRUE(pumpUntil([&] { return !IsWindow(window); }));
    EXPECT_EQ(SendMessageW(window, 0x81F7, 0, 0), 0);

    Display* other = XOpenDisplay(nullptr);
    const Window foreign =
        XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 5, 5, 0, 0, 0);
    XSync(other, False);
    const auto start = Clock::now();
    EXPECT_EQ(SendMessageW(hwndFromXid(foreign), 0x81F7, 0, 0), 0);
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(kSendMessageTimeoutMs))
        << "a window of another program is not waited for";
    XCloseDisplay(other);
}

TEST_F(InterProcessSend, PostedMessagesReachTheOtherProcess) {
    Answerer answerer("answer");
    ASSERT_NE(answerer.window(), nullptr);
    EXPECT_TRUE(PostMessageW(answerer.window(), WM_CLOSE, 0, 0));
    MSG m;
    PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE); // hands the post on
    EXPECT_TRUE(pumpUntil([&] { return !IsWindow(answerer.window()); }))
        << "its WM_CLOSE destroyed the window";
}

} // namespace
