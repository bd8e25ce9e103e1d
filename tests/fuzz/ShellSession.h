// The real shell made in this process, as the shell tests make it, for
// programs that drive it over many files: the main window with its play
// logic, video window and control bar, a settings store in a scratch folder,
// and a loop that translates the accelerators as the program's loop does.
// User-interface thread only.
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

    // Loads path as a drop does. Any message box that opens meanwhile, or
    // later while pumping, is answered; boxesAnswered() counts them.
    bool load(const std::u16string& path);
    int boxesAnswered() const { return boxesAnswered_; }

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
