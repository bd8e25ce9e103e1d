// Every accelerator of the program pressed as a real key (XTEST) on the
// focused main window of the real shell, with its effect on playback, the
// volume, the play list, full screen and the modal windows it opens.
#include "tests/app/ShellFixture.h"
// After gtest (ShellFixture): the None and Bool macros of X11 would break it.
#include "app/FileOpening.h"
#include "platform/dialogs.h"
#include "platform/text.h"
#include "tests/platform/modal/dialog_modal_script.h"

#include <X11/keysym.h>
#include <cstdlib>
#include <unistd.h>

namespace {

// The main window of the real shell holds the keyboard focus.
class ShellKeys : public ShellTest {
protected:
    void SetUp() override {
        // Keeps the chooser from looking for a session bus that tests lack.
        setenv("GSETTINGS_BACKEND", "memory", 1);
        setenv("NO_AT_BRIDGE", "1", 1);
        ASSERT_NO_FATAL_FAILURE(ShellTest::SetUp());
        SetForegroundWindow(mainWindow());
        SetFocus(mainWindow());
        ASSERT_TRUE(pumpUntil(
            [] { return GetForegroundWindow() == mainWindow() && GetFocus() == mainWindow(); }));
    }

    void play(const std::u16string& path) {
        ASSERT_TRUE(loadFile(path));
        ASSERT_TRUE(pumpUntil([] { return state() == kPlaying; }));
    }

    std::int64_t time() const { return logic().player()->getTime(); }

    static constexpr int kPlaying = 3;
    static constexpr int kPaused = 4;
    FakeInput input;
};

TEST_F(ShellKeys, SpacePausesAndResumes) {
    play(clips::widePath(clips::kTenSeconds));
    input.tap(XK_space);
    EXPECT_TRUE(pumpUntil([] { return state() == kPaused; })) << state();
    input.tap(XK_space);
    EXPECT_TRUE(pumpUntil([] { return state() == kPlaying; })) << state();
}

// The time jumps by five seconds beyond what playing on adds meanwhile.
TEST_F(ShellKeys, ArrowsSeekFiveSeconds) {
    play(clips::widePath(clips::kTenSeconds));
    ASSERT_TRUE(pumpUntil([&] { return time() > 1000; }));
    struct Seek {
        KeySym key;
        std::int64_t step;
    };
    for (const Seek seek : {Seek{XK_Right, 5000}, Seek{XK_Left, -5000}}) {
        SCOPED_TRACE(seek.step);
        const std::int64_t before = time();
        const auto pressed = std::chrono::steady_clock::now();
        input.tap(seek.key);
        // Playing on alone adds far less than three seconds meanwhile.
        EXPECT_TRUE(pumpUntil([&] { return std::abs(time() - before - seek.step) < 2000; }, 2000));
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now() - pressed)
                                 .count();
        EXPECT_NEAR(time(), before + seek.step + elapsed, 1000);
    }
}

// Up and Down step the volume by ten; M mutes; a step while muted counts
// from zero and unmutes.
TEST_F(ShellKeys, VolumeAndMuteKeys) {
    play(clips::widePath(clips::kTenSeconds));
    struct Step {
        KeySym key;
        int volume;
        bool muted;
    };
    // Each step changes what the one before left, so its wait sees its key.
    const Step steps[] = {{XK_Down, 90, false}, {XK_Down, 80, false}, {XK_Up, 90, false},
                          {XK_Up, 100, false},  {XK_m, 100, true},    {XK_m, 100, false},
                          {XK_m, 100, true},    {XK_Up, 10, false}};
    for (const Step& step : steps) {
        SCOPED_TRACE(XKeysymToString(step.key));
        input.tap(step.key);
        EXPECT_TRUE(pumpUntil(
            [&] { return logic().volume() == step.volume && logic().isMuted() == step.muted; }));
    }
}

TEST_F(ShellKeys, PageKeysStepThroughTheFolder) {
    for (const char* name : {"a.divx", "c.divx"})
        clipCopy(clips::kTenSeconds, name);
    play(clipCopy(clips::kTenSeconds, "b.divx"));
    struct Step {
        KeySym key;
        const char16_t* file;
    };
    for (const Step step : {Step{XK_Next, u"c.divx"}, Step{XK_Next, u"a.divx"},
                            Step{XK_Prior, u"c.divx"}, Step{XK_Prior, u"b.divx"}}) {
        SCOPED_TRACE(toUtf8(step.file));
        // Until a started file's time moves, Previous and Next wait for it.
        ASSERT_TRUE(pumpUntil([&] { return time() > 0; }));
        input.tap(step.key);
        EXPECT_TRUE(pumpUntil([&] {
            return logic().currentFileName() == step.file && state() == kPlaying;
        })) << toUtf8(logic().currentFileName())
            << " in state " << state() << ", list of " << logic().playList().count();
    }
}

// F toggles full screen over the whole screen; Escape only leaves it.
TEST_F(ShellKeys, FullScreenKeys) {
    const RECT windowed = windowRect(mainWindow());
    for (const KeySym leaveKey : {XK_f, XK_Escape}) {
        SCOPED_TRACE(XKeysymToString(leaveKey));
        input.tap(XK_f);
        EXPECT_TRUE(pumpUntil(
            [&] { return appGlobals.fullScreen && windowRect(mainWindow()) == screenRect(); }));
        input.tap(leaveKey);
        EXPECT_TRUE(pumpUntil(
            [&] { return !appGlobals.fullScreen && windowRect(mainWindow()) == windowed; }));
    }
}

// A viewable top-level X window titled title; 0 when there is none.
Window viewableWindowTitled(const std::string& title) {
    Display* display = x11Display();
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
    Window found = 0;
    for (unsigned i = 0; i < count && found == 0; ++i) {
        char* name = nullptr;
        XWindowAttributes attributes{};
        if (x11Succeeds(display, [&] { XFetchName(display, children[i], &name); }) &&
            name != nullptr && title == name &&
            x11Succeeds(display,
                        [&] { XGetWindowAttributes(display, children[i], &attributes); }) &&
            attributes.map_state == IsViewable)
            found = children[i];
        if (name != nullptr)
            XFree(name);
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

// As a window manager's close box asks.
void requestClose(Window window) {
    Display* display = x11Display();
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

// Ctrl+O runs the desktop's chooser, a program of its own; closed, it
// loads nothing.
TEST_F(ShellKeys, CtrlOOpensTheChooser) {
    if (access("/usr/bin/zenity", X_OK) != 0)
        GTEST_SKIP() << "zenity is not installed";
    Window chooser = 0;
    ModalScript script({[&] {
                           chooser = viewableWindowTitled(toUtf8(kOpenTitle));
                           if (chooser != 0)
                               requestClose(chooser);
                           return chooser != 0;
                       }},
                       [] {});
    input.tap(XK_o, {XK_Control_L});
    EXPECT_TRUE(pumpUntil(
        [&] { return script.finished() && viewableWindowTitled(toUtf8(kOpenTitle)) == 0; }, 30000));
    EXPECT_FALSE(script.timedOut());
    EXPECT_TRUE(logic().currentPath().empty());
}

// Alt+'/' shows the About box with the product and version; Escape closes it.
TEST_F(ShellKeys, AltSlashShowsTheAboutBox) {
    HWND about = nullptr;
    std::u16string text;
    ModalScript script({[&] {
                            about = hwndFromXid(viewableWindowTitled("About"));
                            if (!IsWindow(about))
                                return false;
                            WCHAR buffer[64] = {};
                            GetWindowTextW(GetDlgItem(about, resid::kAboutText), buffer, 64);
                            text = buffer;
                            return true;
                        },
                        [&] {
                            const HWND focus = GetFocus();
                            if (focus != about && !IsChild(about, focus))
                                return false;
                            input.tap(XK_Escape);
                            return true;
                        }},
                       [&] { EndDialog(about, IDCANCEL); });
    input.tap(XK_slash, {XK_Alt_L});
    EXPECT_TRUE(pumpUntil([&] { return script.finished() && !IsWindow(about); }));
    EXPECT_FALSE(script.timedOut());
    EXPECT_EQ(text, u"Quorvid, Version 1.0");
}

} // namespace
