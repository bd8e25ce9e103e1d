#include "desktop/RemoteCommands.h"

#include "platform/window.h"

RemoteCommands::RemoteCommands(HWND mainWindow, std::function<void()> afterEach)
    : mainWindow_(mainWindow), afterEach_(std::move(afterEach)), timer_([this] { runNext(); }) {}

RemoteCommands::~RemoteCommands() {
    *alive_ = false;
}

bool RemoteCommands::add(std::function<void()> command, bool evenWhenModal) {
    if (closed_ || waiting_.size() >= kMaxWaiting)
        return false;
    waiting_.push_back(Command{std::move(command), evenWhenModal});
    if (!timer_.pending() && !running_)
        timer_.start(0);
    return true;
}

void RemoteCommands::close() {
    closed_ = true;
    waiting_.clear();
    timer_.stop();
}

// A command may run a nested loop (the error box of a file that does not
// load); the timer stays off meanwhile, so none starts inside another.
void RemoteCommands::runNext() {
    if (waiting_.empty() || running_)
        return;
    if (!waiting_.front().evenWhenModal && IsWindow(mainWindow_) && !IsWindowEnabled(mainWindow_)) {
        timer_.start(kHeldRetryMs);
        return;
    }
    const std::function<void()> command = std::move(waiting_.front().run);
    waiting_.pop_front();
    running_ = true;
    const std::shared_ptr<bool> alive = alive_;
    command();
    if (!*alive)
        return;
    running_ = false;
    if (closed_)
        return;
    if (afterEach_)
        afterEach_();
    if (!waiting_.empty())
        timer_.start(0);
}
