// What remote controls ask of the program, carried out later from the
// message loop, one per turn, after the window's own messages and input: a
// remote call is answered at once and never holds the loop. While a modal
// window (a message box, a dialog, the file chooser) disables the main
// window, commands wait for it to close, as keys do. User-interface thread
// only.
#pragma once

#include "desktop/LoopTimer.h"
#include "platform/types.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>

class RemoteCommands {
public:
    // A longer backlog is refused rather than queued: a flood of remote
    // calls must not keep the program busy for minutes.
    static constexpr std::size_t kMaxWaiting = 32;
    // How often a command held by a modal window looks again.
    static constexpr UINT kHeldRetryMs = 100;

    // afterEach runs after every command carried out.
    RemoteCommands(HWND mainWindow, std::function<void()> afterEach);
    ~RemoteCommands();
    RemoteCommands(const RemoteCommands&) = delete;
    RemoteCommands& operator=(const RemoteCommands&) = delete;

    // Queues the command; false, with nothing queued, when kMaxWaiting wait
    // already or the queue is closed. evenWhenModal lets it run while a
    // modal window is up (raising the window, say).
    bool add(std::function<void()> command, bool evenWhenModal = false);
    // Drops what waits and refuses what comes.
    void close();
    std::size_t waiting() const { return waiting_.size(); }

private:
    struct Command {
        std::function<void()> run;
        bool evenWhenModal;
    };

    void runNext();

    HWND mainWindow_;
    std::function<void()> afterEach_;
    std::deque<Command> waiting_;
    bool running_ = false;
    bool closed_ = false;
    // Cleared when this object goes, which a command's nested loop may
    // bring about (the window closed under a message box).
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    LoopTimer timer_;
};
