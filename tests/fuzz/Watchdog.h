// Ends the process when one piece of work outlasts its bound: prints
// "hang <index>", the stacks of every thread (through gdb, when installed) on
// standard error, and exits with status 124. Its own thread does the
// watching; arm and disarm never block.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>

class Watchdog {
public:
    static constexpr int kHungStatus = 124;

    explicit Watchdog(int boundSeconds);
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    // Starts the bound afresh for the work with this index.
    void arm(std::size_t index);
    void disarm();

private:
    void watch();
    [[noreturn]] void bite(std::size_t index);

    const std::chrono::seconds bound_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool armed_ = false;
    bool quitting_ = false;
    std::size_t index_ = 0;
    std::chrono::steady_clock::time_point deadline_;
    std::thread thread_;
};
