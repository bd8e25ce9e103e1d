// The built program started again and again on one configuration folder, as
// a user starts it day after day, and driven from outside as a user and a
// window manager would: moved, maximised, put in full screen, closed.
#pragma once

#include <gtest/gtest.h>
// Only after gtest: the None and Bool macros of X11 would break its headers.
#include "platform/window_state.h"
#include "tests/app/ProgramProcess.h"

#include <X11/X.h>
#include <memory>
#include <ostream>

// The default client area of a first start.
constexpr int kDefaultClientWidth = 672;
constexpr int kDefaultClientHeight = 456;

bool operator==(const ScreenRect& a, const ScreenRect& b);
std::ostream& operator<<(std::ostream& out, const ScreenRect& rect);

class SettingsProgram : public testing::Test {
protected:
    // The folder the program keeps its settings in, the same for every start.
    std::string config() const { return scratch.at("config"); }

    // Starts the program without a file and finds its main window.
    void start();
    // Closes the window as the manager's close box does; the program exits
    // with 0.
    void closeAndWait();

    // True when a window manager runs on the display.
    bool managed() const;
    ScreenRect client() const { return program->geometry(window); }
    // The window with the manager's frame, in root coordinates.
    ScreenRect outer() const;
    // The screen without docks and panels, in root coordinates.
    ScreenRect workArea() const;
    // The client area of a first start: default size, frame centred in the
    // work area.
    ScreenRect defaultClient() const;
    // Waits until the client area is expected; false when the time ran out.
    bool waitForClient(const ScreenRect& expected) const;
    // Waits until the program has taken every event the server sent it so
    // far (a window manager's ping comes back after them); false when the
    // time ran out.
    bool programCaughtUp() const;

    // rcNormalPosition of a frame at outerRect: workspace coordinates.
    RECT workspaceRect(const ScreenRect& outerRect) const;
    // The placement stored after the program exited, which must be a
    // 44-byte REG_BINARY; a zeroed one after a failed expectation.
    WINDOWPLACEMENT storedAfterExit() const;

    // Moves and sizes the client area, through the manager when one runs.
    void moveClient(const ScreenRect& target) const;
    // Asks the manager to maximise (add) or restore (remove), as a pager does.
    void requestMaximized(bool add) const;
    bool maximizedByManager() const;
    // Gives the window the keyboard focus and types key on it.
    void typeKey(unsigned long keysym) const;

    ScratchFolder scratch;
    std::unique_ptr<ProgramProcess> program;
    Window window = kNoWindow;

private:
    void focus() const;
    void sendToRoot(const char* type, const long (&data)[5]) const;
};
