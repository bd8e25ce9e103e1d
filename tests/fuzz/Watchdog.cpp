#include "tests/fuzz/Watchdog.h"

#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

Watchdog::Watchdog(int boundSeconds) : bound_(boundSeconds), thread_([this] { watch(); }) {}

Watchdog::~Watchdog() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quitting_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void Watchdog::arm(std::size_t index) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        armed_ = true;
        index_ = index;
        deadline_ = std::chrono::steady_clock::now() + bound_;
    }
    wake_.notify_one();
}

void Watchdog::disarm() {
    std::lock_guard<std::mutex> lock(mutex_);
    armed_ = false;
}

void Watchdog::watch() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!quitting_) {
        if (!armed_) {
            wake_.wait(lock);
            continue;
        }
        const auto deadline = deadline_;
        if (wake_.wait_until(lock, deadline) == std::cv_status::timeout && armed_ &&
            deadline_ == deadline)
            bite(index_);
    }
}

void Watchdog::bite(std::size_t index) {
    std::printf("hang %zu\n", index);
    std::fflush(stdout);
    std::fprintf(stderr, "fuzz_driver: file %zu still running after %lld s\n", index,
                 static_cast<long long>(bound_.count()));
    // The stacks say whose code the time went to.
    const std::string pid = std::to_string(getpid());
    const pid_t child = fork();
    if (child == 0) {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        execlp("gdb", "gdb", "-batch", "-nx", "-p", pid.c_str(), "-ex", "thread apply all bt",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    if (child > 0)
        waitpid(child, nullptr, 0);
    _exit(kHungStatus);
}
