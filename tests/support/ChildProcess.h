// A program a test or a benchmark runs as its child (the player, an X
// server, a bus daemon, a stand-in service, a remote-control client):
// started without a shell, killed and reaped with the object. Every wait has
// a deadline. Needs no test framework, so the benchmarks use it too.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// How a helper program starts.
struct ChildOptions {
    // "NAME=value" entries set in the child's environment.
    std::vector<std::string> environment;
    // Names removed from it.
    std::vector<std::string> unset;
    // The child's descriptor 3 is the write end of a pipe that
    // readLine() reads (Xvfb's -displayfd, dbus-daemon's
    // --print-address).
    bool reportPipe = false;
    // Standard output and standard error to these files; empty: the
    // test's own.
    std::string outputFile;
    std::string errorFile;
};

// Starts argv as a ChildProcess does but leaves killing and reaping it to
// the caller, who measures the process by its id; -1 when it could not
// start. The report pipe is not made.
pid_t spawnDetached(const std::vector<std::string>& argv, const ChildOptions& options);

class ChildProcess {
public:
    // argv[0] is looked up on PATH when it holds no '/'.
    explicit ChildProcess(const std::vector<std::string>& argv, const ChildOptions& options = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    // One line from the report pipe, without its line feed; nothing when
    // none came in time or the child closed the pipe first.
    std::optional<std::string> readLine(std::chrono::milliseconds limit);
    void signal(int number);
    // The exit code, 128 + signal for a killed child, nothing while it runs.
    std::optional<int> waitForExit(std::chrono::milliseconds limit);
    bool running();

private:
    bool reap(int options);

    pid_t pid_ = -1;
    int reportFd_ = -1;
    std::string buffered_;
    std::optional<int> exitCode_;
};
