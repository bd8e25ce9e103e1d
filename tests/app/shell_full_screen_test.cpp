// Full screen through the main window's commands: borderless over the whole
// primary screen, over docks too under a window manager; the bar's strip goes
// to the video when the bar hides; leaving gives the frame and the placement
// from before back, a maximised one included.
#include "res/ResourceIds.h"
#include "tests/app/ShellFixture.h"

#include <X11/Xatom.h>
#include <algorithm>

namespace {

constexpr int kBar = 36;
constexpr int kDockHeight = 30;

class ShellFullScreen : public ShellTest {
protected:
    void TearDown() override {
        if (dock_ != 0)
            XDestroyWindow(x11Display(), dock_);
        ShellTest::TearDown();
    }

    static bool marked() {
        return wstate::hasNetState(x11Display(), xidFromHwnd(mainWindow()),
                                   wstate::atom("_NET_WM_STATE_FULLSCREEN"));
    }

    static bool coversScreen() {
        const RECT screen = screenRect();
        return windowRect(mainWindow()) == screen &&
               clientSize(mainWindow()) == SIZE{screen.right, screen.bottom};
    }

    void expectFullScreen() {
        EXPECT_TRUE(appGlobals.fullScreen);
        EXPECT_FALSE(hasFrame());
        EXPECT_TRUE(pumpUntil([] { return coversScreen(); })) << windowRect(mainWindow());
        const RECT screen = screenRect();
        EXPECT_EQ(placeOf(videoArea()), (RECT{0, 0, screen.right, screen.bottom - kBar}));
        EXPECT_EQ(placeOf(barWindow()),
                  (RECT{0, screen.bottom - kBar, screen.right, screen.bottom}));
        EXPECT_EQ(marked(), managed);
        EXPECT_NE(appGlobals.playBar->autoHideTick(), 0u) << "bar auto-hide armed";
    }

    // A dock along the top that reserves its strip, managed before the test
    // goes on.
    void makeDock() {
        Display* display = x11Display();
        const int width = GetSystemMetrics(SM_CXSCREEN);
        dock_ = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0,
                                    static_cast<unsigned>(width), kDockHeight, 0, 0, 0);
        const Atom type = wstate::atom("_NET_WM_WINDOW_TYPE_DOCK");
        XChangeProperty(display, dock_, wstate::atom("_NET_WM_WINDOW_TYPE"), XA_ATOM, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(&type), 1);
        const long strut[12] = {0, 0, kDockHeight, 0, 0, 0, 0, 0, 0, width - 1, 0, 0};
        XChangeProperty(display, dock_, wstate::atom("_NET_WM_STRUT_PARTIAL"), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(strut), 12);
        XMapWindow(display, dock_);
        ASSERT_TRUE(wstate::waitFor(display, [&] { return wstate::wmState(display, dock_) > 0; }));
    }

    // The window's frame covers the dock's and stacks above it, as the
    // server has it.
    bool coversDock() {
        const Window frame = frameOf(xidFromHwnd(mainWindow()));
        const Window dockFrame = frameOf(dock_);
        const RECT outer = frameRect(frame);
        const RECT under = frameRect(dockFrame);
        return stackingIndex(frame) > stackingIndex(dockFrame) && outer.left <= under.left &&
               outer.top <= under.top && outer.right >= under.right && outer.bottom >= under.bottom;
    }

private:
    // The outermost ancestor below the root.
    static Window frameOf(Window window) {
        Display* display = x11Display();
        const Window root = DefaultRootWindow(display);
        for (Window parent = wstate::parentOf(display, window); parent != root && parent != 0;
             parent = wstate::parentOf(display, window))
            window = parent;
        return window;
    }

    // The place in the root's stacking order, bottom first.
    static long stackingIndex(Window frame) {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        XQueryTree(x11Display(), DefaultRootWindow(x11Display()), &root, &parent, &children,
                   &count);
        const long index = std::find(children, children + count, frame) - children;
        XFree(children);
        return index;
    }

    static RECT frameRect(Window frame) {
        XWindowAttributes attributes{};
        XGetWindowAttributes(x11Display(), frame, &attributes);
        return {attributes.x, attributes.y,
                attributes.x + attributes.width + 2 * attributes.border_width,
                attributes.y + attributes.height + 2 * attributes.border_width};
    }

    Window dock_ = 0;
};

TEST_F(ShellFullScreen, CoversThePrimaryScreenAndLeavesToTheWindowFromBefore) {
    const RECT before = windowRect(mainWindow());
    command(resid::kFullScreen);
    expectFullScreen();

    command(resid::kFullScreen); // the command toggles
    EXPECT_FALSE(appGlobals.fullScreen);
    EXPECT_TRUE(hasFrame());
    EXPECT_TRUE(pumpUntil([&] { return windowRect(mainWindow()) == before; }))
        << windowRect(mainWindow()) << " wanted " << before;
    EXPECT_EQ(clientSize(mainWindow()), (SIZE{672, 420 + kBar}));
    EXPECT_FALSE(marked());
    EXPECT_EQ(appGlobals.playBar->autoHideTick(), 0u);
}

TEST_F(ShellFullScreen, MaximisedWindowComesBackMaximised) {
    ShowWindow(mainWindow(), SW_MAXIMIZE);
    ASSERT_TRUE(pumpUntil([] {
        return IsZoomed(mainWindow()) &&
               appGlobals.placement.showCmd == static_cast<UINT>(SW_SHOWMAXIMIZED);
    }));
    const RECT maximised = windowRect(mainWindow());

    command(resid::kFullScreen);
    expectFullScreen();
    EXPECT_FALSE(IsZoomed(mainWindow()));
    EXPECT_EQ(appGlobals.placement.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));

    command(resid::kLeaveFullScreen);
    EXPECT_TRUE(pumpUntil([&] {
        return IsZoomed(mainWindow()) && windowRect(mainWindow()) == maximised;
    })) << windowRect(mainWindow())
        << " wanted " << maximised;
    EXPECT_TRUE(hasFrame());
}

// The bar hides itself and asks for a layout with an empty size message, as
// its idle check does.
TEST_F(ShellFullScreen, HiddenBarLeavesTheWholeScreenToTheVideo) {
    command(resid::kFullScreen);
    expectFullScreen();
    const RECT screen = screenRect();

    ShowWindow(barWindow(), SW_HIDE);
    PostMessageW(mainWindow(), WM_SIZE, 0, 0);
    EXPECT_TRUE(pumpUntil([&] { return placeOf(videoArea()) == screen; })) << placeOf(videoArea());
    EXPECT_FALSE(IsWindowVisible(barWindow()));

    ShowWindow(barWindow(), SW_SHOW);
    PostMessageW(mainWindow(), WM_SIZE, 0, 0);
    EXPECT_TRUE(pumpUntil([&] {
        return placeOf(videoArea()) == RECT{0, 0, screen.right, screen.bottom - kBar};
    })) << placeOf(videoArea());
    EXPECT_TRUE(IsWindowVisible(barWindow()));
}

TEST_F(ShellFullScreen, LeaveFullScreenInTheWindowChangesNothing) {
    const RECT before = windowRect(mainWindow());
    command(resid::kLeaveFullScreen);
    EXPECT_FALSE(appGlobals.fullScreen);
    EXPECT_TRUE(hasFrame());
    EXPECT_EQ(windowRect(mainWindow()), before);
}

TEST_F(ShellFullScreen, CoversADock) {
    if (!managed)
        GTEST_SKIP() << "docks are the window manager's";
    makeDock();
    command(resid::kFullScreen);
    expectFullScreen();
    EXPECT_TRUE(wstate::waitFor(x11Display(), [&] { return coversDock(); }));
}

} // namespace
