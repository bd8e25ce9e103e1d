#include "tests/platform/WindowTestSupport.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <optional>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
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

// Another X client writing requests by hand, as any program on the display
// can: a request is {message, wParam, lParam, window to answer to, serial}
// on the target, an answer {serial, result, answering window} on the window
// answered to.
class ForeignClient {
public:
    ForeignClient() : display_(XOpenDisplay(nullptr)) {
        answerTo_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
        XSync(display_, False);
    }
    ~ForeignClient() { XCloseDisplay(display_); }
    ForeignClient(const ForeignClient&) = delete;
    ForeignClient& operator=(const ForeignClient&) = delete;

    void request(HWND target, UINT message, long wParam, long lParam, bool send) {
        const long data[5] = {static_cast<long>(message), wParam, lParam,
                              send ? static_cast<long>(answerTo_) : 0L, send ? 77L : 0L};
        clientMessage(xidFromHwnd(target), "_QUORVID_MESSAGE", data);
        flush();
    }
    // Sent with the next request() or flush().
    void reply(Window to, long serial, long result, HWND from) {
        const long data[5] = {serial, result, static_cast<long>(xidFromHwnd(from)), 0, 0};
        clientMessage(to, "_QUORVID_MESSAGE_REPLY", data);
    }
    void flush() { XSync(display_, False); }
    // What a client can find of another's answer windows: the input-only
    // windows on the root.
    std::vector<Window> inputOnlyTopLevels() {
        Window root, parent, *children = nullptr;
        unsigned count = 0;
        std::vector<Window> found;
        if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count))
            return found;
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attributes{};
            if (XGetWindowAttributes(display_, children[i], &attributes) &&
                attributes.c_class == InputOnly)
                found.push_back(children[i]);
        }
        XFree(children);
        return found;
    }
    // The result of the answer to request(), if one comes within the bound.
    std::optional<long> answer() {
        const auto deadline = Clock::now() + std::chrono::milliseconds(kSendMessageTimeoutMs);
        const Atom type = XInternAtom(display_, "_QUORVID_MESSAGE_REPLY", False);
        while (Clock::now() < deadline) {
            XEvent event;
            while (XCheckTypedWindowEvent(display_, answerTo_, ClientMessage, &event))
                if (event.xclient.message_type == type)
                    return event.xclient.data.l[1];
            pollfd fd{ConnectionNumber(display_), POLLIN, 0};
            poll(&fd, 1, 20);
        }
        return std::nullopt;
    }
    Display* display() const { return display_; }

private:
    void clientMessage(Window to, const char* type, const long (&data)[5]) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = to;
        event.xclient.message_type = XInternAtom(display_, type, False);
        event.xclient.format = 32;
        for (int i = 0; i < 5; ++i)
            event.xclient.data.l[i] = data[i];
        XSendEvent(display_, to, False, NoEventMask, &event);
    }

    Display* display_;
    Window answerTo_ = 0;
};

// Two round trips: a message posted to the window before them has been
// handled by the time the second is answered.
bool stillAnswers(HWND window) {
    return SendMessageW(window, WM_APP + 1, 40, 2) == 42 &&
           SendMessageW(window, WM_APP + 1, 1, 2) == 3;
}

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
    EXPECT_TRUE(PostMessageW(answerer.window(), WM_APP + 3, 0, 0));
    MSG m;
    PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE); // hands the post on
    EXPECT_TRUE(pumpUntil([&] { return !IsWindow(answerer.window()); }))
        << "WM_APP + 3 destroyed the window";
}

// Handed on at once: a process that posts and then ends without running its
// loop again (a second instance handing its file over) still delivers.
TEST_F(InterProcessSend, APostLeavesWithoutTheLoopRunningAgain) {
    Answerer answerer("answer");
    ASSERT_NE(answerer.window(), nullptr);
    EXPECT_TRUE(PostMessageW(answerer.window(), WM_APP + 3, 0, 0));
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (IsWindow(answerer.window()) && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(IsWindow(answerer.window())) << "WM_APP + 3 destroys the window";
}

// Numbers outside WM_APP..0xBFFF carry pointers or mean something to the
// layer; from another process they are only numbers, so they are refused.
TEST_F(InterProcessSend, ARequestOutsideThePrivateRangeIsAnsweredZeroAndNotHandled) {
    Answerer answerer("answer");
    ASSERT_NE(answerer.window(), nullptr);
    ForeignClient foreign;
    struct Case {
        UINT message;
        long wParam, lParam;
        bool send;
    };
    const Case cases[] = {
        {WM_GETTEXTLENGTH, 0, 0, true}, // would answer 8
        {WM_SETTEXT, 0, 0x1000, true},  // would read the made-up address
        {WM_GETTEXT, 64, 0x1000, true}, // would write there
        {WM_TIMER, 1, 0x1000, false},   // would call it
        {WM_CLOSE, 0, 0, false},        // would close the window
        {WM_APP - 1, 0, 0, true},       {0xC000, 0, 0, true},
    };
    for (const Case& c : cases) {
        foreign.request(answerer.window(), c.message, c.wParam, c.lParam, c.send);
        if (c.send) {
            EXPECT_EQ(foreign.answer(), std::optional<long>(0)) << std::hex << c.message;
        }
        ASSERT_TRUE(stillAnswers(answerer.window())) << std::hex << c.message;
    }
    foreign.request(answerer.window(), WM_APP + 1, 5, 6, true);
    EXPECT_EQ(foreign.answer(), std::optional<long>(11)) << "the private range is answered";
}

TEST_F(InterProcessSend, OnlyPrivateMessagesAreSentOrPostedToAnotherProcess) {
    Answerer answerer("answer");
    ASSERT_NE(answerer.window(), nullptr);
    EXPECT_EQ(SendMessageW(answerer.window(), WM_GETTEXTLENGTH, 0, 0), 0);
    char16_t text[32] = u"untouched";
    EXPECT_EQ(SendMessageW(answerer.window(), WM_GETTEXT, 32, reinterpret_cast<LPARAM>(text)), 0);
    EXPECT_EQ(std::u16string(text), u"untouched");
    EXPECT_FALSE(PostMessageW(answerer.window(), WM_CLOSE, 0, 0));
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
    EXPECT_TRUE(stillAnswers(answerer.window()));
}

// A third client answering in the answerer's place must guess the serial.
TEST_F(InterProcessSend, AForgedAnswerWithAGuessedSerialDoesNotEndTheWait) {
    Answerer answering("answer");
    Answerer silent("silent");
    ASSERT_NE(silent.window(), nullptr);
    ASSERT_EQ(SendMessageW(answering.window(), WM_APP + 1, 40, 2), 42)
        << "the answer window exists";
    std::atomic<bool> done{false};
    std::thread forger([&] {
        ForeignClient foreign;
        const std::vector<Window> targets = foreign.inputOnlyTopLevels();
        while (!done) {
            for (Window target : targets)
                for (long serial = 0; serial < 256; ++serial)
                    foreign.reply(target, serial, 0x666, silent.window());
            foreign.flush();
            std::this_thread::sleep_for(std::chrono::milliseconds(10)); // a steady stream
        }
    });
    const auto start = Clock::now();
    const LRESULT result = SendMessageW(silent.window(), WM_APP + 1, 1, 1);
    const auto waited = Clock::now() - start;
    done = true;
    forger.join();
    EXPECT_EQ(result, 0) << "the silent window never answered";
    EXPECT_LT(waited, std::chrono::milliseconds(kSendMessageTimeoutMs * 3))
        << "a flood of answers does not stretch the wait";
}

// The window our answers come to is ours, but any client may destroy it.
TEST_F(InterProcessSend, AnAnswerWindowDestroyedByAnotherClientIsReplaced) {
    Answerer answerer("answer");
    ASSERT_NE(answerer.window(), nullptr);
    ASSERT_EQ(SendMessageW(answerer.window(), WM_APP + 1, 40, 2), 42);
    ForeignClient foreign;
    const std::vector<Window> answerWindows = foreign.inputOnlyTopLevels();
    ASSERT_FALSE(answerWindows.empty());
    for (Window window : answerWindows)
        XDestroyWindow(foreign.display(), window);
    foreign.flush();
    const auto start = Clock::now();
    EXPECT_EQ(SendMessageW(answerer.window(), WM_APP + 1, 1, 2), 3);
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(kSendMessageTimeoutMs / 2));
}

} // namespace
