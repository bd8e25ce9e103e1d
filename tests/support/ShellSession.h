// The real shell made in this process, as the program makes it: the main
// window with its play logic, video window and control bar, a settings store
// in a scratch folder, so that nothing touches the user's, and a loop that
// translates the accelerators as the program's loop does. Message boxes stay
// open for the caller to find unless answerEveryBox is called. User-interface
// thread only.
#pragma once

#include "platform/types.h"
#include "tests/support/ScratchFolder.h"

#include <functional>
#include <string>

class ShellSession {
public:
    // Opens the display and shows the main window; ok() says whether it did.
    ShellSession();
    // The close sequence without the advertising call, then the clean-up.
    ~ShellSession();
    ShellSession(const ShellSession&) = delete;
    ShellSession& operator=(const ShellSession&) = delete;

    bool ok() const { return ok_; }
    HWND mainWindow() const;

    // From now on, any message box that opens is closed as soon as the loop
    // runs, its own loop included; boxesAnswered() counts them.
    void answerEveryBox();
    int boxesAnswered() const { return boxesAnswered_; }

    // Loads path as a drop does.
    bool load(const std::u16string& path);

    // Runs the loop until done() holds or the time is up; returns done().
    bool pumpUntil(const std::function<bool()>& done, int milliseconds);
    // Dispatches all that is waiting, X events included, as the program's
    // loop does between two inputs; returns when nothing is left.
    void drain();
    // The player's state (MediaPlayer's kState*), 0 without a player.
    int playerState() const;
    void stop();
    // The play logic's current file in UTF-8 bytes.
    std::string currentPath() const;
    // Sends a command to the main window as its menu does.
    void command(WORD id);
    // The main window answers a sent message and takes input again (no box
    // or menu left open over it).
    bool answers() const;

private:
    static void answerBox(HWND, UINT, UINT_PTR, DWORD);

    ScratchFolder settings_;
    HACCEL accelerators_ = nullptr;
    UINT_PTR boxTimer_ = 0;
    bool ok_ = false;
    static int boxesAnswered_;
};
