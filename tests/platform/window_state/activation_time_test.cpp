// What the layer asks of a window manager when it activates a window: a
// stand-in manager on a connection of its own records the _NET_ACTIVE_WINDOW
// request, since managers that prevent focus stealing weigh its timestamp.
// Runs where no real manager does (the stand-in takes the manager's place).
#include "tests/platform/window_state/WindowStateFixture.h"

#include <X11/Xatom.h>
#include <atomic>
#include <chrono>
#include <poll.h>
#include <thread>

namespace {

// The request the stand-in saw.
struct ActivationRequest {
    bool received = false;
    Window window = 0;
    long source = -1;
    Time time = 0;
};

// Claims the root window's redirect as a manager does, names itself in
// _NET_SUPPORTING_WM_CHECK, and answers the first activation request by
// naming its window in _NET_ACTIVE_WINDOW. It gives the role up when it goes.
class StandInManager {
public:
    StandInManager() : display_(XOpenDisplay(nullptr)) {
        if (display_ == nullptr)
            return;
        root_ = DefaultRootWindow(display_);
        check_ = XCreateSimpleWindow(display_, root_, -10, -10, 1, 1, 0, 0, 0);
        XSelectInput(display_, check_, PropertyChangeMask);
        XSelectInput(display_, root_, SubstructureRedirectMask);
        setWindowProperty(check_, "_NET_SUPPORTING_WM_CHECK", check_);
        setWindowProperty(root_, "_NET_SUPPORTING_WM_CHECK", check_);
        before_ = serverTime();
    }

    ~StandInManager() {
        if (listener_.joinable())
            listener_.join();
        if (display_ == nullptr)
            return;
        XDeleteProperty(display_, root_, atom("_NET_SUPPORTING_WM_CHECK"));
        XDeleteProperty(display_, root_, atom("_NET_ACTIVE_WINDOW"));
        XDestroyWindow(display_, check_);
        XCloseDisplay(display_);
    }

    bool ready() const { return display_ != nullptr && before_ != 0; }
    // A server time taken before any request could have been sent.
    Time before() const { return before_; }

    // Listens on a thread of its own, so that the layer's wait for the
    // answer can end.
    void listen() {
        listener_ = std::thread([this] { request_ = awaitRequest(); });
    }
    // What came, once the listener has ended; also the time the server had
    // when it did.
    ActivationRequest request() {
        listener_.join();
        return request_;
    }
    Time after() const { return after_; }

private:
    Atom atom(const char* name) { return XInternAtom(display_, name, False); }

    void setWindowProperty(Window on, const char* name, Window value) {
        XChangeProperty(display_, on, atom(name), XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&value), 1);
    }

    Time serverTime() {
        XChangeProperty(display_, check_, atom("_TEST_TIME"), XA_CARDINAL, 32, PropModeAppend,
                        nullptr, 0);
        XSync(display_, False);
        XEvent event;
        while (XCheckTypedWindowEvent(display_, check_, PropertyNotify, &event))
            if (event.xproperty.atom == atom("_TEST_TIME"))
                return event.xproperty.time;
        return 0;
    }

    bool nextClientMessage(std::chrono::steady_clock::time_point deadline, XEvent* event) {
        while (std::chrono::steady_clock::now() < deadline) {
            if (XCheckTypedEvent(display_, ClientMessage, event))
                return true;
            pollfd fd{ConnectionNumber(display_), POLLIN, 0};
            poll(&fd, 1, 10);
        }
        return false;
    }

    ActivationRequest awaitRequest() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        XEvent event;
        while (nextClientMessage(deadline, &event)) {
            if (event.xclient.message_type != atom("_NET_ACTIVE_WINDOW"))
                continue;
            after_ = serverTime();
            setWindowProperty(root_, "_NET_ACTIVE_WINDOW", event.xclient.window);
            XSync(display_, False);
            return {true, event.xclient.window, event.xclient.data.l[0],
                    static_cast<Time>(event.xclient.data.l[1])};
        }
        return {};
    }

    Display* display_ = nullptr;
    Window root_ = 0;
    Window check_ = 0;
    Time before_ = 0;
    Time after_ = 0;
    std::thread listener_;
    ActivationRequest request_;
};

using ActivationTime = WindowStateTest;

// CurrentTime (0) tells a manager nothing about when the request was made; a
// manager that prevents focus stealing may then refuse it.
TEST_F(ActivationTime, RequestCarriesTheServerTimeOfTheRequest) {
    if (managed)
        GTEST_SKIP() << "a window manager runs; the stand-in can only take an empty place";
    const HWND window = makeProgramWindow(40, 40, 200, 150);
    ShowWindow(window, SW_SHOWNORMAL);
    ASSERT_TRUE(wstate::waitFor(display, [&] { return viewable(window); }));

    StandInManager manager;
    ASSERT_TRUE(manager.ready());
    ASSERT_TRUE(wstate::windowManagerRunning(display));
    manager.listen();
    EXPECT_TRUE(SetForegroundWindow(window));
    const ActivationRequest request = manager.request();

    ASSERT_TRUE(request.received);
    EXPECT_EQ(request.window, xidFromHwnd(window));
    EXPECT_EQ(request.source, 1); // an application, not a pager
    EXPECT_GE(request.time, manager.before());
    EXPECT_LE(request.time, manager.after());
}

} // namespace
