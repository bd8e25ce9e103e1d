// Showing, moving and sizing real X windows, read back from the server, with
// and without a window manager.
#include "tests/platform/window_state/WindowStateFixture.h"

#include <X11/Xatom.h>
#include <algorithm>
#include <chrono>
#include <signal.h>
#include <thread>

namespace {

// The process id openbox publishes on the root window; 0 without it.
pid_t managerProcess(Display* display) {
    const auto values = wstate::cardinals(display, DefaultRootWindow(display),
                                          wstate::atom("_OPENBOX_PID"), XA_CARDINAL);
    return values.empty() ? 0 : static_cast<pid_t>(values[0]);
}

// Where the window, or the manager's frame around it, stands among the
// root's children, bottom to top.
long stackingIndex(HWND window) {
    Display* display = x11Display();
    Window top = xidFromHwnd(window);
    while (wstate::parentOf(display, top) != DefaultRootWindow(display))
        top = wstate::parentOf(display, top);
    const std::vector<Window> order = queryTree(display, DefaultRootWindow(display)).children;
    return std::find(order.begin(), order.end(), top) - order.begin();
}

// Stops the window manager now and lets it go on after a while, as a manager
// on a busy machine would: what the layer asks of it meanwhile waits.
class SlowManager {
public:
    explicit SlowManager(pid_t manager) : manager_(manager) {
        kill(manager_, SIGSTOP);
        resumer_ = std::thread([this] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            kill(manager_, SIGCONT);
        });
    }
    ~SlowManager() { resumer_.join(); }
    SlowManager(const SlowManager&) = delete;
    SlowManager& operator=(const SlowManager&) = delete;

private:
    pid_t manager_;
    std::thread resumer_;
};

using WindowGeometry = WindowStateTest;

TEST_F(WindowGeometry, ShowAndHideReportThePreviousVisibility) {
    const HWND window = makeWindow(40, 50, 200, 150);
    EXPECT_FALSE(ShowWindow(window, SW_SHOW));
    EXPECT_TRUE(viewable(window));
    EXPECT_TRUE(ShowWindow(window, SW_SHOWNA));
    EXPECT_TRUE(ShowWindow(window, SW_HIDE));
    EXPECT_FALSE(viewable(window));
    EXPECT_FALSE(ShowWindow(window, SW_HIDE));
    EXPECT_FALSE(ShowWindow(window, SW_SHOWNORMAL));
    EXPECT_TRUE(viewable(window));
}

TEST_F(WindowGeometry, MoveAndSizeSetTheOuterRectangle) {
    const HWND window = makeWindow(0, 0, 100, 100);
    ShowWindow(window, SW_SHOWNORMAL);
    ASSERT_TRUE(MoveWindow(window, 120, 90, 400, 300, TRUE));
    EXPECT_EQ(rectOf(window), (RECT{120, 90, 520, 390}));
    RECT client{};
    ASSERT_TRUE(GetClientRect(window, &client));
    const RECT outer = rectOf(window);
    const wstate::Extents frame = wstate::frameExtents(display, xidFromHwnd(window));
    EXPECT_EQ(client.right, outer.right - outer.left - frame.left - frame.right);
    EXPECT_EQ(client.bottom, outer.bottom - outer.top - frame.top - frame.bottom);

    POINT corner{0, 0};
    ASSERT_TRUE(ClientToScreen(window, &corner));
    EXPECT_EQ(corner.x, 120 + frame.left);
    EXPECT_EQ(corner.y, 90 + frame.top);
    ASSERT_TRUE(ScreenToClient(window, &corner));
    EXPECT_EQ(corner.x, 0);
    EXPECT_EQ(corner.y, 0);
}

TEST_F(WindowGeometry, NoMoveAndNoSizeKeepTheirPart) {
    const HWND window = makeWindow(0, 0, 100, 100);
    ShowWindow(window, SW_SHOW);
    MoveWindow(window, 100, 100, 300, 200, TRUE);
    SetWindowPos(window, nullptr, 0, 0, 250, 180, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(rectOf(window), (RECT{100, 100, 350, 280}));
    SetWindowPos(window, nullptr, 60, 70, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_EQ(rectOf(window), (RECT{60, 70, 310, 250}));
}

TEST_F(WindowGeometry, AHiddenWindowKeepsItsRectangleWhenShown) {
    const HWND window = makeProgramWindow(0, 0, 100, 100);
    MoveWindow(window, 200, 150, 320, 240, TRUE);
    const RECT hidden = rectOf(window);
    ShowWindow(window, SW_SHOW);
    EXPECT_EQ(rectOf(window), hidden);
    ShowWindow(window, SW_HIDE);
    EXPECT_EQ(rectOf(window), hidden);
}

// The manager carries out the move of a hidden top-level window (the request
// is redirected to it), so it is done only when the manager has got to it.
TEST_F(WindowGeometry, AHiddenWindowHasMovedWhenMoveWindowReturns) {
    const pid_t manager = managed ? managerProcess(display) : 0;
    if (manager <= 0)
        GTEST_SKIP() << "needs a window manager that publishes its process id";
    const HWND window = makeWindow(0, 0, 100, 100);
    rectOf(window); // the manager has told the frame
    const SlowManager slow(manager);
    ASSERT_TRUE(MoveWindow(window, 200, 150, 320, 240, TRUE));
    EXPECT_EQ(rectOf(window), (RECT{200, 150, 520, 390}));
}

TEST_F(WindowGeometry, ChildWindowsArePlacedInTheParentsClientArea) {
    const HWND parent = makeWindow(0, 0, 100, 100);
    ShowWindow(parent, SW_SHOW);
    MoveWindow(parent, 100, 80, 500, 400, TRUE);
    const HWND child = makeWindow(0, 0, 10, 10, parent);
    ShowWindow(child, SW_SHOW);
    ASSERT_TRUE(MoveWindow(child, 30, 40, 200, 100, TRUE));

    POINT parentOrigin{0, 0};
    ClientToScreen(parent, &parentOrigin);
    EXPECT_EQ(rectOf(child), (RECT{parentOrigin.x + 30, parentOrigin.y + 40, parentOrigin.x + 230,
                                   parentOrigin.y + 140}));
    POINT point{5, 6};
    EXPECT_NE(MapWindowPoints(child, parent, &point, 1), 0);
    EXPECT_EQ(point.x, 35);
    EXPECT_EQ(point.y, 46);
}

TEST_F(WindowGeometry, AWindowLargerThanTheWorkAreaKeepsItsSize) {
    RECT area{};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0));
    const HWND window = makeWindow(0, 0, 100, 100);
    const int width = area.right - area.left + 300;
    const int height = area.bottom - area.top + 200;
    SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOMOVE);
    ShowWindow(window, SW_SHOW);
    const RECT rect = rectOf(window);
    EXPECT_EQ(rect.right - rect.left, width);
    EXPECT_EQ(rect.bottom - rect.top, height);
}

TEST_F(WindowGeometry, TopmostAndBackAgainRaisesTheWindow) {
    const HWND below = makeProgramWindow(50, 50, 200, 200);
    const HWND above = makeProgramWindow(60, 60, 200, 200);
    ShowWindow(below, SW_SHOW);
    ShowWindow(above, SW_SHOW);
    const UINT keep = SWP_NOMOVE | SWP_NOSIZE;
    ASSERT_TRUE(SetWindowPos(below, HWND_TOPMOST, 0, 0, 0, 0, keep));
    if (managed) {
        EXPECT_TRUE(
            wstate::hasNetState(display, xidFromHwnd(below), wstate::atom("_NET_WM_STATE_ABOVE")));
    }
    ASSERT_TRUE(SetWindowPos(below, HWND_NOTOPMOST, 0, 0, 0, 0, keep));
    EXPECT_FALSE(
        wstate::hasNetState(display, xidFromHwnd(below), wstate::atom("_NET_WM_STATE_ABOVE")));
    EXPECT_GT(stackingIndex(below), stackingIndex(above)) << rectOf(below);
}

TEST_F(WindowGeometry, ARaisedWindowIsOnTopWhenSetWindowPosReturns) {
    const pid_t manager = managed ? managerProcess(display) : 0;
    if (manager <= 0)
        GTEST_SKIP() << "needs a window manager that publishes its process id";
    const HWND lower = makeProgramWindow(50, 50, 200, 200);
    const HWND upper = makeProgramWindow(60, 60, 200, 200);
    ShowWindow(lower, SW_SHOW);
    ShowWindow(upper, SW_SHOW);
    const SlowManager slow(manager);
    ASSERT_TRUE(SetWindowPos(lower, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
    EXPECT_GT(stackingIndex(lower), stackingIndex(upper));
}

TEST_F(WindowGeometry, DeadAndNullWindowsFailCleanly) {
    for (const HWND window : {deadWindow(), static_cast<HWND>(nullptr)}) {
        RECT rect{1, 2, 3, 4};
        POINT point{7, 8};
        EXPECT_FALSE(ShowWindow(window, SW_SHOW));
        EXPECT_FALSE(MoveWindow(window, 0, 0, 10, 10, TRUE));
        EXPECT_FALSE(SetWindowPos(window, HWND_TOPMOST, 0, 0, 10, 10, 0));
        EXPECT_FALSE(GetWindowRect(window, &rect));
        EXPECT_FALSE(GetClientRect(window, &rect));
        EXPECT_EQ(rect, (RECT{1, 2, 3, 4}));
        EXPECT_FALSE(ClientToScreen(window, &point));
        EXPECT_FALSE(IsZoomed(window));
        EXPECT_FALSE(IsIconic(window));
        EXPECT_FALSE(SetForegroundWindow(window));
        setWindowTitle(window, u"gone");
    }
    const HWND window = makeWindow(0, 0, 50, 50);
    EXPECT_FALSE(ShowWindow(window, 42));
    EXPECT_FALSE(GetWindowRect(window, nullptr));
}

TEST_F(WindowGeometry, ForegroundFollowsSetForegroundWindow) {
    const HWND first = makeWindow(10, 10, 100, 100);
    const HWND second = makeWindow(200, 10, 100, 100);
    ShowWindow(first, SW_SHOW);
    ShowWindow(second, SW_SHOW);
    ASSERT_TRUE(SetForegroundWindow(first));
    EXPECT_EQ(GetForegroundWindow(), first);
    ASSERT_TRUE(SetForegroundWindow(second));
    EXPECT_EQ(GetForegroundWindow(), second);
    ShowWindow(second, SW_HIDE);
    EXPECT_FALSE(SetForegroundWindow(second));
}

} // namespace
