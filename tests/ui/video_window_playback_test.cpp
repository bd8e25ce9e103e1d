// The video window while real clips play: libvlc draws into a window of its
// own inside the surface, and double-clicks and right-clicks over that
// picture still reach the program; the surface is kept from file to file;
// a sound-only clip leaves the idle logo in view.
#include "tests/ui/VideoWindowFixture.h"

#include <X11/keysym.h>

namespace {

// The deepest window under the pointer, as the X server sees it.
Window windowUnderPointer() {
    Display* display = x11Display();
    Window current = DefaultRootWindow(display);
    for (;;) {
        Window root = 0, child = 0;
        int rootX = 0, rootY = 0, x = 0, y = 0;
        unsigned mask = 0;
        if (!XQueryPointer(display, current, &root, &child, &rootX, &rootY, &x, &y, &mask) ||
            child == 0)
            return current;
        current = child;
    }
}

class VideoPlayback : public VideoWindowTest {
protected:
    // Puts the pointer over the middle of the picture. The engine draws
    // either straight into the surface (its GL output does) or into a window
    // of its own inside it; either way the pointer is over the picture.
    POINT pointAtThePicture() {
        const RECT picture = screenRect(playWnd->surfaceWindow());
        const POINT middle{(picture.left + picture.right) / 2, (picture.top + picture.bottom) / 2};
        EXPECT_TRUE(waitUntil([&] {
            for (std::uint32_t pixel :
                 screenPixels({middle.x - 20, middle.y - 20, middle.x + 20, middle.y + 20}))
                if (pixel != 0)
                    return true;
            return false;
        })) << "the engine draws the picture";
        input.moveTo(middle.x, middle.y);
        EXPECT_TRUE(isSurfaceOrInside(windowUnderPointer()));
        return middle;
    }

    bool isSurfaceOrInside(Window window) {
        const Window surface = xidFromHwnd(playWnd->surfaceWindow());
        while (window != 0 && window != surface && window != DefaultRootWindow(x11Display())) {
            Window root = 0, parent = 0, *children = nullptr;
            unsigned count = 0;
            if (!XQueryTree(x11Display(), window, &root, &parent, &children, &count))
                return false;
            if (children != nullptr)
                XFree(children);
            window = parent;
        }
        return window == surface;
    }
};

// A window that another X client made inside the surface, as a video output
// with its own window does: it selects no button events (the engine runs
// with its mouse handling off), so presses over it go to the surface.
class VideoOutputChild {
public:
    explicit VideoOutputChild(HWND surface) : display_(XOpenDisplay(nullptr)) {
        RECT client{};
        GetClientRect(surface, &client);
        window_ = XCreateSimpleWindow(display_, xidFromHwnd(surface), 0, 0,
                                      static_cast<unsigned>(client.right),
                                      static_cast<unsigned>(client.bottom), 0, 0, 0x204080);
        XSelectInput(display_, window_, ExposureMask | StructureNotifyMask);
        XMapWindow(display_, window_);
        XSync(display_, False);
    }
    ~VideoOutputChild() {
        XDestroyWindow(display_, window_);
        XCloseDisplay(display_);
    }
    VideoOutputChild(const VideoOutputChild&) = delete;
    VideoOutputChild& operator=(const VideoOutputChild&) = delete;

    Window window() const { return window_; }

private:
    Display* display_;
    Window window_ = 0;
};

struct DoubleClickCase {
    const char* name;
    BOOL fullScreen;
    WPARAM command;
};

class PictureDoubleClick : public VideoPlayback,
                           public ::testing::WithParamInterface<DoubleClickCase> {};

TEST_P(PictureDoubleClick, PostsTheFullScreenToggle) {
    ASSERT_TRUE(play(clips::widePath(clips::kSixSeconds)));
    appGlobals.fullScreen = GetParam().fullScreen;
    const POINT middle = pointAtThePicture();
    doubleClickAt(middle.x, middle.y);
    ASSERT_TRUE(commandPosted(GetParam().command));
    EXPECT_EQ(postedCommands(), std::vector<WPARAM>{GetParam().command});
}

TEST_P(PictureDoubleClick, OverAVideoOutputsOwnWindowPostsTheToggleToo) {
    ASSERT_TRUE(play(clips::widePath(clips::kSixSeconds)));
    appGlobals.fullScreen = GetParam().fullScreen;
    VideoOutputChild child(playWnd->surfaceWindow());
    const POINT middle = pointAtThePicture();
    ASSERT_EQ(windowUnderPointer(), child.window());
    doubleClickAt(middle.x, middle.y);
    ASSERT_TRUE(commandPosted(GetParam().command));
    EXPECT_EQ(postedCommands(), std::vector<WPARAM>{GetParam().command});
}

INSTANTIATE_TEST_SUITE_P(Mode, PictureDoubleClick,
                         ::testing::Values(DoubleClickCase{"windowed", FALSE, 32778},
                                           DoubleClickCase{"full_screen", TRUE, 32780}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(VideoPlayback, ARightClickOnThePictureOpensTheMenuAndEscapePostsNothing) {
    ASSERT_TRUE(play(clips::widePath(clips::kSixSeconds)));
    const POINT middle = pointAtThePicture();
    bool menuSeen = false;
    ModalScript script({[&] {
                            menuSeen = openPopupMenuWindow() != nullptr &&
                                       isViewable(openPopupMenuWindow());
                            if (menuSeen)
                                input.tap(XK_Escape);
                            return menuSeen;
                        },
                        [] { return openPopupMenuWindow() == nullptr; }},
                       [] {
                           if (HWND menu = openPopupMenuWindow())
                               PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
                       });
    input.moveTo(middle.x, middle.y);
    input.click(3);
    EXPECT_TRUE(waitUntil([&] { return script.finished() || script.timedOut(); }));
    EXPECT_TRUE(menuSeen);
    EXPECT_FALSE(script.timedOut());
    waitUntil([] { return !postedCommands().empty(); }, 1);
    EXPECT_TRUE(postedCommands().empty());
}

TEST_F(VideoPlayback, ASecondFileOfTheSameKindKeepsTheSurface) {
    ASSERT_TRUE(play(clips::widePath(clips::kTwoSeconds)));
    const HWND surface = playWnd->surfaceWindow();
    appGlobals.playLogic->stop();
    ASSERT_TRUE(appGlobals.playLogic->openFile(clips::widePath(clips::kSixSeconds)));
    EXPECT_EQ(playWnd->surfaceWindow(), surface);
    EXPECT_FALSE(IsWindowVisible(surface)) << "hidden until the new file plays";
    appGlobals.playLogic->play();
    EXPECT_TRUE(waitUntil([&] { return IsWindowVisible(surface) != FALSE; }));
    EXPECT_EQ(playWnd->surfaceWindow(), surface);
}

TEST_F(VideoPlayback, ASoundOnlyClipPlaysWithTheLogoInView) {
    ASSERT_TRUE(play(clips::widePath(clips::kAudioOnly), false));
    ASSERT_TRUE(waitUntil([] { return appGlobals.playLogic->player()->getTime() > 600; }));
    ASSERT_EQ(appGlobals.playLogic->player()->getState(), kStatePlaying);
    EXPECT_FALSE(IsWindowVisible(playWnd->surfaceWindow()));
    EXPECT_TRUE(idleLogoShown());
}

} // namespace
