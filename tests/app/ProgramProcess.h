// The built program run as a child process, watched and driven from outside
// as a user and a window manager would: its windows found on the X display,
// their geometry, titles and pixels read back, close requests sent as a
// manager sends them. Every wait has a deadline and polls for its state.
#pragma once

#include "tests/support/ChildProcess.h"
#include "tests/support/ScratchFolder.h"

#include <X11/Xlib.h>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// gtest's parameterised tests name a type None.
#undef None

constexpr Window kNoWindow = 0;

// A rectangle in root window coordinates.
struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Pixels of a screen rectangle, 0xRRGGBB, row by row.
struct ScreenPixels {
    int width = 0;
    int height = 0;
    std::vector<unsigned long> values;

    unsigned long at(int x, int y) const { return values[static_cast<std::size_t>(y * width + x)]; }
};

// Runs predicate every 20 ms until it holds or the time is up; its last
// answer.
bool pollUntil(const std::function<bool()>& predicate, std::chrono::milliseconds limit);

// Asks the window manager to activate window as a pager does, on behalf of
// the user: a request no focus-stealing rule turns down.
void activateAsPager(Display* display, Window window);

class ProgramProcess {
public:
    // Starts program with arguments, no shell between. The child's
    // environment is the test's with environment's "NAME=value" entries set
    // and unset's names removed; XDG_CONFIG_HOME points into a fresh folder
    // unless environment sets it, so no saved settings carry over. Standard
    // error goes to a file (errorOutput).
    ProgramProcess(const std::string& program, const std::vector<std::string>& arguments,
                   const std::vector<std::string>& environment = {},
                   const std::vector<std::string>& unset = {});
    // Kills the child if it still runs.
    ~ProgramProcess();
    ProgramProcess(const ProgramProcess&) = delete;
    ProgramProcess& operator=(const ProgramProcess&) = delete;

    bool started() const { return child_->started(); }
    pid_t pid() const { return child_->pid(); }
    // The scratch folder the child's settings live in, for files of the test.
    const ScratchFolder& scratch() const { return scratch_; }

    // The child's viewable top-level window that nobody owns (no
    // WM_TRANSIENT_FOR), carries the layer's mark and whose title starts
    // with "Quorvid" or "Media Player"; kNoWindow until there is one.
    Window mainWindow() const;
    Window waitForMainWindow(std::chrono::milliseconds limit = std::chrono::seconds(20)) const;
    // The child's viewable windows owned by another one: dialogs, message
    // boxes.
    std::vector<Window> ownedWindows() const;

    std::string title(Window window) const;
    // Waits until the child has set the window's title count more times (the
    // program sets it on every tick of its timer, changed or not); false when
    // the time ran out first.
    bool waitForTitleWrites(Window window, int count,
                            std::chrono::milliseconds limit = std::chrono::seconds(10)) const;
    // The window's inside (without a manager's frame) in root coordinates.
    ScreenRect geometry(Window window) const;
    // What the screen shows in rect (root coordinates).
    ScreenPixels screenPixels(const ScreenRect& rect) const;
    // The manager's close request: WM_PROTOCOLS with WM_DELETE_WINDOW.
    void requestClose(Window window) const;

    // The exit code, 128 + signal for a killed child, or nothing when it
    // still runs when the time is up.
    std::optional<int> waitForExit(std::chrono::milliseconds limit = std::chrono::seconds(30));
    bool running() { return child_->running(); }
    // What the child wrote on standard error so far.
    std::string errorOutput() const;
    Display* display() const { return display_; }

private:
    bool nextEvent(std::chrono::steady_clock::time_point deadline, XEvent* event) const;
    bool isMainWindow(Window window) const;
    bool isOwnedWindow(Window window) const;
    // The child's top-level windows (children of the root, or of a manager's
    // frame) that are viewable.
    std::vector<Window> childWindows() const;

    ScratchFolder scratch_;
    Display* display_ = nullptr;
    std::unique_ptr<ChildProcess> child_;
};
