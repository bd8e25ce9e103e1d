// Alt+F4 under a window manager: the manager turns it into the same close
// request as the close box, and the program runs its close sequence, the
// advertising library's veto included.
#include <gtest/gtest.h>
// Only after gtest: the None and Bool macros of X11 would break its headers.
#include "tests/app/ProgramProcess.h"
#include "tests/support/Clips.h"

#include <X11/Xatom.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <cstdlib>
#include <fstream>

namespace {

using namespace std::chrono_literals;

Window windowProperty(Display* display, Window window, const char* name) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window value = 0;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1, False,
                           XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
        data != nullptr && format == 32 && count == 1)
        value = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
    if (data != nullptr)
        XFree(data);
    return value;
}

// A manager runs when the root names a check window that names itself.
bool windowManagerRunning(Display* display) {
    const Window check =
        windowProperty(display, DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK");
    return check != 0 && windowProperty(display, check, "_NET_SUPPORTING_WM_CHECK") == check;
}

Window activeWindow(Display* display) {
    return windowProperty(display, DefaultRootWindow(display), "_NET_ACTIVE_WINDOW");
}

void pressAltF4(Display* display) {
    const KeyCode alt = XKeysymToKeycode(display, XK_Alt_L);
    const KeyCode f4 = XKeysymToKeycode(display, XK_F4);
    XTestFakeKeyEvent(display, alt, True, CurrentTime);
    XTestFakeKeyEvent(display, f4, True, CurrentTime);
    XTestFakeKeyEvent(display, f4, False, CurrentTime);
    XTestFakeKeyEvent(display, alt, False, CurrentTime);
    XSync(display, False);
}

std::size_t lineCount(const std::string& file) {
    std::ifstream in(file);
    std::size_t count = 0;
    for (std::string line; std::getline(in, line);)
        ++count;
    return count;
}

class AltF4UnderManager : public testing::Test {
protected:
    void SetUp() override {
        // A manager that has gone leaves the root naming its dead window.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        Display* display = XOpenDisplay(nullptr);
        const bool managed = display != nullptr && windowManagerRunning(display);
        if (display != nullptr)
            XCloseDisplay(display);
        if (!managed)
            GTEST_SKIP() << "Alt+F4 is the window manager's key: runs under openbox only";
    }

    // Starts the program on a clip and makes its window the active one.
    void start(const std::vector<std::string>& environment) {
        program = std::make_unique<ProgramProcess>(
            QUORVID_PROGRAM, std::vector{clips::path(clips::kTenSeconds)}, environment);
        window = program->waitForMainWindow();
        ASSERT_NE(window, kNoWindow) << program->errorOutput();
        ASSERT_TRUE(pollUntil([&] { return program->title(window) == kPlayingTitle; }, 20s))
            << program->errorOutput();
        activateAsPager(program->display(), window);
        ASSERT_TRUE(pollUntil([&] { return activeWindow(program->display()) == window; }, 10s));
    }

    static constexpr const char* kPlayingTitle = "Quorvid - ten.divx";
    ScratchFolder scratch;
    std::unique_ptr<ProgramProcess> program;
    Window window = 0;
};

TEST_F(AltF4UnderManager, ClosesTheProgram) {
    ASSERT_NO_FATAL_FAILURE(start({}));
    pressAltF4(program->display());
    EXPECT_EQ(program->waitForExit(), std::optional<int>(0)) << program->errorOutput();
}

TEST_F(AltF4UnderManager, RefusedByTheAdvertisingLibraryKeepsTheWindow) {
    const std::string log = scratch.at("ads.log");
    const char* current = std::getenv("LD_LIBRARY_PATH");
    ASSERT_NO_FATAL_FAILURE(start({std::string("LD_LIBRARY_PATH=") + ADS_REFUSING_DIR + ":" +
                                       (current != nullptr ? current : ""),
                                   "ADS_REFUSING_LOG=" + log}));
    pressAltF4(program->display());
    ASSERT_TRUE(pollUntil([&] { return lineCount(log) == 1; }, 10s));
    EXPECT_TRUE(program->waitForTitleWrites(window, 3));
    EXPECT_EQ(program->mainWindow(), window);
    EXPECT_EQ(program->title(window), kPlayingTitle);
    EXPECT_TRUE(program->running());
}

} // namespace
