// Atoms and cursors belong to one X server: after the connection is lost and
// a new one opens, on another server, the layer must use the new server's.
#include <gtest/gtest.h>
// Only after gtest: the None and Bool macros of X11 would break its headers.
#include "platform/core/X11Connection.h"
#include "platform/input.h"
#include "platform/messages.h"
#include "tests/support/PlainWindow.h"

#include <X11/Xlib.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

// A second X server of the test's own, on a free display number.
class SecondServer {
public:
    SecondServer() {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        const std::string fd = std::to_string(fds[1]);
        const char* argv[] = {"Xvfb",     "-displayfd", fd.c_str(), "-nolisten",  "tcp",
                              "-noreset", "-screen",    "0",        "320x240x24", nullptr};
        if (posix_spawnp(&pid_, "Xvfb", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
            pid_ = -1;
        close(fds[1]);
        readDisplayNumber(fds[0]);
        close(fds[0]);
    }
    ~SecondServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    SecondServer(const SecondServer&) = delete;
    SecondServer& operator=(const SecondServer&) = delete;

    // ":N", or empty when the server did not start.
    const std::string& name() const { return name_; }

private:
    // Xvfb writes its display number and a newline once it accepts clients.
    void readDisplayNumber(int fd) {
        std::string number;
        char c = 0;
        while (read(fd, &c, 1) == 1 && c != '\n')
            number += c;
        if (!number.empty())
            name_ = ":" + number;
    }

    pid_t pid_ = -1;
    std::string name_;
};

// Ends the layer's connection the way a dying server or an xkill does, and
// lets the message loop report it.
void loseLayerConnection(Display* layer) {
    const Window window = XCreateSimpleWindow(layer, DefaultRootWindow(layer), 0, 0, 1, 1, 0, 0, 0);
    XSync(layer, False);
    Display* other = XOpenDisplay(DisplayString(layer));
    ASSERT_NE(other, nullptr);
    XKillClient(other, window);
    XSync(other, False);
    XCloseDisplay(other);
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0)) {
    }
    ASSERT_TRUE(x11ConnectionLost());
}

TEST(AtomTable, ANewConnectionToAnotherServerGetsThatServersAtoms) {
    SecondServer second;
    ASSERT_FALSE(second.name().empty()) << "Xvfb did not start";
    const char* names[] = {"WM_PROTOCOLS", "_NET_WM_STATE", "QUORVID_TEST_ATOM"};
    Display* first = x11Display();
    ASSERT_NE(first, nullptr);
    for (const char* name : names)
        internAtom(first, name);

    // On the second server the same names get other numbers: intern some of
    // its own names there first.
    Display* direct = XOpenDisplay(second.name().c_str());
    ASSERT_NE(direct, nullptr);
    for (int i = 0; i < 50; ++i)
        XInternAtom(direct, ("QUORVID_FILLER_" + std::to_string(i)).c_str(), False);

    loseLayerConnection(first);
    const std::string firstName = std::getenv("DISPLAY");
    setenv("DISPLAY", second.name().c_str(), 1);
    Display* now = x11Display();
    ASSERT_NE(now, nullptr);
    for (const char* name : names)
        EXPECT_EQ(internAtom(now, name), XInternAtom(direct, name, False)) << name;
    XCloseDisplay(direct);
    setenv("DISPLAY", firstName.c_str(), 1);
}

// A window of a class with the arrow cursor, and one with none, which shows
// the blank cursor: each needs a cursor the current server knows.
void makeWindowsWithCursors() {
    static const bool registered = [] {
        WNDCLASSEXW info{};
        info.cbSize = sizeof info;
        info.lpfnWndProc = DefWindowProcW;
        info.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        info.lpszClassName = u"QuorvidTestArrow";
        return RegisterClassExW(&info) != 0;
    }();
    ASSERT_TRUE(registered);
    ASSERT_NE(CreateWindowExW(0, u"QuorvidTestArrow", u"", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50,
                              nullptr, nullptr, nullptr, nullptr),
              nullptr);
    ASSERT_NE(createPlainWindow(WS_OVERLAPPEDWINDOW, 0, 0, 50, 50), nullptr);
}

TEST(AtomTable, ANewConnectionToAnotherServerGetsThatServersCursors) {
    SecondServer second;
    ASSERT_FALSE(second.name().empty()) << "Xvfb did not start";
    Display* first = x11Display();
    ASSERT_NE(first, nullptr);
    makeWindowsWithCursors();
    loseLayerConnection(first);

    const std::string firstName = std::getenv("DISPLAY");
    setenv("DISPLAY", second.name().c_str(), 1);
    testing::internal::CaptureStderr();
    Display* now = x11Display();
    ASSERT_NE(now, nullptr);
    makeWindowsWithCursors();
    XSync(now, False);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(errors.find("X error"), std::string::npos) << errors;
    setenv("DISPLAY", firstName.c_str(), 1);
}

} // namespace
