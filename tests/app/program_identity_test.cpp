// The built program as the desktop sees it: its windows say whose they are
// (WM_CLASS, host, process), it answers a window manager's pings while it
// takes messages, an error box's loop included, and a launch that started it
// ends once its window is up.
#include <gtest/gtest.h>
// Only after gtest: the None and Bool macros of X11 would break its headers.
#include "tests/app/ProgramProcess.h"
#include "tests/support/RootListener.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <csignal>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// Each start says what it sets; the test's own environment adds nothing.
const std::vector<std::string> kIdentityVariables = {"DESKTOP_STARTUP_ID", "RESOURCE_NAME"};

std::pair<std::string, std::string> classOf(Display* display, Window window) {
    XClassHint hint{};
    if (XGetClassHint(display, window, &hint) == 0)
        return {};
    std::pair<std::string, std::string> result{hint.res_name, hint.res_class};
    XFree(hint.res_name);
    XFree(hint.res_class);
    return result;
}

std::string textProperty(Display* display, Window window, const char* name, const char* type) {
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string text;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1024, False,
                           XInternAtom(display, type, False), &actual, &format, &count, &after,
                           &data) == Success &&
        data != nullptr && format == 8)
        text.assign(reinterpret_cast<char*>(data), count);
    if (data != nullptr)
        XFree(data);
    return text;
}

long pidOf(Display* display, Window window) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), 0, 1, False,
                           XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
        data != nullptr && format == 32 && count == 1)
        pid = *reinterpret_cast<long*>(data);
    if (data != nullptr)
        XFree(data);
    return pid;
}

std::string hostName() {
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    return host;
}

TEST(ProgramIdentity, MainWindowSaysWhoseItIsAndAnswersPingsWhileRunning) {
    RootListener listener;
    ProgramProcess program(QUORVID_PROGRAM, {}, {}, kIdentityVariables);
    const Window window = program.waitForMainWindow();
    ASSERT_NE(window, kNoWindow) << program.errorOutput();
    Display* display = program.display();
    EXPECT_EQ(classOf(display, window),
              std::make_pair(std::string("quorvid"), std::string("Quorvid")));
    EXPECT_EQ(textProperty(display, window, "WM_CLIENT_MACHINE", "STRING"), hostName());
    EXPECT_EQ(pidOf(display, window), static_cast<long>(program.pid()));

    listener.ping(window, 101);
    ASSERT_TRUE(listener.waitFor([&] { return listener.answered(101); }, 10s));
    EXPECT_EQ(listener.answerTo(101)->window, DefaultRootWindow(listener.display()));
    EXPECT_EQ(listener.answerTo(101)->pinged, window);
    // Without a launch id nothing was sent, or it would have come before the
    // answer.
    EXPECT_TRUE(listener.startupMessages().empty());

    // A stopped program does not answer; it does as soon as it runs again.
    kill(program.pid(), SIGSTOP);
    listener.ping(window, 102);
    EXPECT_FALSE(listener.waitFor([&] { return listener.answered(102); }, 500ms));
    kill(program.pid(), SIGCONT);
    EXPECT_TRUE(listener.waitFor([&] { return listener.answered(102); }, 10s));

    program.requestClose(window);
    EXPECT_EQ(program.waitForExit(), std::optional<int>(0)) << program.errorOutput();
}

TEST(ProgramIdentity, LaunchWithAStartupIdEndsWhenTheWindowIsUp) {
    const std::string id = "quorvid test \"launch\" 1_TIME0";
    RootListener listener; // watching before the program starts
    ProgramProcess program(QUORVID_PROGRAM, {},
                           {"DESKTOP_STARTUP_ID=" + id, "RESOURCE_NAME=second-player"});
    const Window window = program.waitForMainWindow();
    ASSERT_NE(window, kNoWindow) << program.errorOutput();
    EXPECT_EQ(textProperty(program.display(), window, "_NET_STARTUP_ID", "UTF8_STRING"), id);
    ASSERT_TRUE(listener.waitFor([&] { return !listener.startupMessages().empty(); }, 10s));
    EXPECT_EQ(listener.startupMessages(),
              std::vector<std::string>{"remove: ID=\"quorvid test \\\"launch\\\" 1_TIME0\""});
    EXPECT_EQ(parseStartupMessage(listener.startupMessages()[0]).values["ID"], id);
    // RESOURCE_NAME names this instance; the class stays the program's.
    EXPECT_EQ(classOf(program.display(), window),
              std::make_pair(std::string("second-player"), std::string("Quorvid")));
    program.requestClose(window);
    EXPECT_EQ(program.waitForExit(), std::optional<int>(0)) << program.errorOutput();
}

// The error box for a file it cannot play runs its own loop, before the
// program's main loop has even started.
TEST(ProgramIdentity, ErrorBoxSharesTheClassAndPingsAreAnsweredWhileItIsUp) {
    RootListener listener;
    ScratchFolder scratch;
    scratch.writeFile("notes.txt", "not a clip");
    ProgramProcess program(QUORVID_PROGRAM, {scratch.at("notes.txt")}, {}, kIdentityVariables);
    const Window window = program.waitForMainWindow();
    ASSERT_NE(window, kNoWindow) << program.errorOutput();
    ASSERT_TRUE(pollUntil([&] { return !program.ownedWindows().empty(); }, 20s));
    const Window box = program.ownedWindows()[0];
    EXPECT_EQ(classOf(program.display(), box),
              std::make_pair(std::string("quorvid"), std::string("Quorvid")));

    listener.ping(window, 201);
    listener.ping(box, 202);
    EXPECT_TRUE(
        listener.waitFor([&] { return listener.answered(201) && listener.answered(202); }, 10s));
    EXPECT_FALSE(program.ownedWindows().empty());

    program.requestClose(box);
    ASSERT_TRUE(pollUntil([&] { return program.ownedWindows().empty(); }, 10s));
    program.requestClose(window);
    EXPECT_EQ(program.waitForExit(), std::optional<int>(0)) << program.errorOutput();
}

} // namespace
