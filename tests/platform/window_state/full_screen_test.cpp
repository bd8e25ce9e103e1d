// A borderless program window moved over the primary screen is full screen:
// under a window manager it carries _NET_WM_STATE_FULLSCREEN, so the manager
// shows it over panels and docks; it leaves full screen when its frame comes
// back or it moves elsewhere.
#include "WindowStateFixture.h"
#include "platform/window.h"

#include <X11/Xatom.h>
#include <algorithm>
#include <chrono>
#include <thread>

namespace {

constexpr LONG kDecorations = WS_CAPTION | WS_THICKFRAME;
constexpr int kDockHeight = 30;

RECT screenRect() {
    return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

class FullScreen : public WindowStateTest {
protected:
    HWND shownWindow() {
        const HWND window = makeProgramWindow(100, 120, 400, 300);
        ShowWindow(window, SW_SHOW);
        return window;
    }

    void setDecorations(HWND window, bool on) {
        const LONG style = static_cast<LONG>(GetWindowLongPtrW(window, GWL_STYLE));
        SetWindowLongPtrW(window, GWL_STYLE, on ? style | kDecorations : style & ~kDecorations);
    }

    void enterFullScreen(HWND window) {
        setDecorations(window, false);
        const RECT screen = screenRect();
        SetWindowPos(window, nullptr, 0, 0, screen.right, screen.bottom, SWP_NOZORDER);
    }

    bool marked(HWND window) {
        return wstate::hasNetState(display, xidFromHwnd(window),
                                   wstate::atom("_NET_WM_STATE_FULLSCREEN"));
    }

    // A dock along the top that reserves its strip, managed before the test
    // goes on.
    HWND makeDock() {
        const int width = GetSystemMetrics(SM_CXSCREEN);
        const HWND dock = makeWindow(0, 0, width, kDockHeight);
        const Window id = xidFromHwnd(dock);
        const Atom type = wstate::atom("_NET_WM_WINDOW_TYPE_DOCK");
        XChangeProperty(display, id, wstate::atom("_NET_WM_WINDOW_TYPE"), XA_ATOM, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(&type), 1);
        const long strut[12] = {0, 0, kDockHeight, 0, 0, 0, 0, 0, 0, width - 1, 0, 0};
        XChangeProperty(display, id, wstate::atom("_NET_WM_STRUT_PARTIAL"), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(strut), 12);
        XMapWindow(display, id);
        EXPECT_TRUE(wstate::waitFor(display, [&] { return wstate::wmState(display, id) > 0; }));
        return dock;
    }

    // The window's outermost ancestor below the root and its place in the
    // root's stacking order, bottom first.
    Window frameOf(Window window) {
        const Window root = DefaultRootWindow(display);
        for (Window parent = wstate::parentOf(display, window); parent != root && parent != 0;
             parent = wstate::parentOf(display, window))
            window = parent;
        return window;
    }

    long stackingIndex(Window frame) {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
        const long index = std::find(children, children + count, frame) - children;
        XFree(children);
        return index;
    }

    RECT frameRect(Window frame) {
        XWindowAttributes attributes{};
        XGetWindowAttributes(display, frame, &attributes);
        return {attributes.x, attributes.y,
                attributes.x + attributes.width + 2 * attributes.border_width,
                attributes.y + attributes.height + 2 * attributes.border_width};
    }

    // The window's frame covers the dock's and stacks above it, as the
    // server has it.
    bool coversDock(HWND window, HWND dock) {
        const Window frame = frameOf(xidFromHwnd(window));
        const Window dockFrame = frameOf(xidFromHwnd(dock));
        const RECT outer = frameRect(frame);
        const RECT under = frameRect(dockFrame);
        return stackingIndex(frame) > stackingIndex(dockFrame) && outer.left <= under.left &&
               outer.top <= under.top && outer.right >= under.right && outer.bottom >= under.bottom;
    }
};

// A hidden window carries the mark on its property until the manager
// takes it on at the show, and keeps it over a hide.
TEST_F(FullScreen, BorderlessWindowOverTheScreenIsMarkedAndCoversIt) {
    enum class Order { ShownFirst, HiddenFirst, HiddenAfter };
    struct Case {
        const char* name;
        Order order;
    };
    for (const Case& c : {Case{"made full screen shown", Order::ShownFirst},
                          Case{"made full screen while hidden", Order::HiddenFirst},
                          Case{"hidden and shown again", Order::HiddenAfter}}) {
        SCOPED_TRACE(c.name);
        const HWND window = makeProgramWindow(100, 120, 400, 300);
        if (c.order != Order::HiddenFirst)
            ShowWindow(window, SW_SHOW);
        enterFullScreen(window);
        if (c.order == Order::HiddenAfter)
            ShowWindow(window, SW_HIDE);
        if (c.order != Order::ShownFirst)
            ShowWindow(window, SW_SHOW);
        EXPECT_EQ(rectOf(window), screenRect());
        EXPECT_EQ(marked(window), managed);
    }
}

TEST_F(FullScreen, FullScreenWindowCoversADock) {
    if (!managed)
        GTEST_SKIP() << "docks are the window manager's";
    const HWND dock = makeDock();
    const HWND window = shownWindow();
    enterFullScreen(window);
    ASSERT_TRUE(marked(window));
    EXPECT_EQ(rectOf(window), screenRect());
    EXPECT_TRUE(wstate::waitFor(display, [&] { return coversDock(window, dock); }))
        << "frame " << frameRect(frameOf(xidFromHwnd(window))) << " dock "
        << frameRect(frameOf(xidFromHwnd(dock)));
}

// Leaving: the frame back, or a move elsewhere, takes the mark off and puts
// the window where it was asked.
TEST_F(FullScreen, LeavesFullScreenWhenFrameReturnsOrMovedElsewhere) {
    struct Case {
        const char* name;
        bool frameBack;
    };
    for (const Case& c : {Case{"frame back", true}, Case{"moved while borderless", false}}) {
        SCOPED_TRACE(c.name);
        const HWND window = shownWindow();
        enterFullScreen(window);
        if (c.frameBack)
            setDecorations(window, true);
        const RECT asked{150, 160, 650, 560};
        SetWindowPos(window, nullptr, asked.left, asked.top, asked.right - asked.left,
                     asked.bottom - asked.top, SWP_NOZORDER);
        EXPECT_FALSE(marked(window));
        EXPECT_EQ(rectOf(window), asked);
    }
}

// A window only near the screen's size, or one with a frame, is not full
// screen.
TEST_F(FullScreen, OnlyABorderlessWindowCoveringTheWholeScreenIsMarked) {
    struct Case {
        const char* name;
        bool borderless;
        RECT rect;
    };
    const RECT screen = screenRect();
    const Case cases[] = {
        {"framed over the screen", false, screen},
        {"borderless, one pixel short", true, {0, 0, screen.right - 1, screen.bottom}},
        {"borderless, shifted", true, {1, 0, screen.right + 1, screen.bottom}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HWND window = shownWindow();
        setDecorations(window, !c.borderless);
        MoveWindow(window, c.rect.left, c.rect.top, c.rect.right - c.rect.left,
                   c.rect.bottom - c.rect.top, TRUE);
        EXPECT_FALSE(marked(window));
    }
}

// The restored rectangle stays the one from before full screen, as it does
// for a maximised window, so the placement saved then still holds.
TEST_F(FullScreen, PlacementKeepsTheRectangleFromBeforeFullScreen) {
    const HWND window = shownWindow();
    WINDOWPLACEMENT before{};
    before.length = sizeof before;
    ASSERT_TRUE(GetWindowPlacement(window, &before));
    enterFullScreen(window);
    WINDOWPLACEMENT during{};
    during.length = sizeof during;
    ASSERT_TRUE(GetWindowPlacement(window, &during));
    EXPECT_EQ(during.rcNormalPosition, before.rcNormalPosition);
    setDecorations(window, true);
    ASSERT_TRUE(SetWindowPlacement(window, &before));
    EXPECT_FALSE(marked(window));
    WINDOWPLACEMENT after{};
    after.length = sizeof after;
    ASSERT_TRUE(GetWindowPlacement(window, &after));
    EXPECT_EQ(after.rcNormalPosition, before.rcNormalPosition);
    EXPECT_EQ(after.showCmd, static_cast<UINT>(SW_SHOWNORMAL));
}

} // namespace
