#include "tests/support/ChildProcess.h"

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

std::string nameOf(const std::string& entry) {
    return entry.substr(0, entry.find('='));
}

std::vector<std::string> childEnvironment(const ChildOptions& options) {
    std::vector<std::string> names = options.unset;
    for (const std::string& change : options.environment)
        names.push_back(nameOf(change));
    std::vector<std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry)
        if (std::find(names.begin(), names.end(), nameOf(*entry)) == names.end())
            result.emplace_back(*entry);
    result.insert(result.end(), options.environment.begin(), options.environment.end());
    return result;
}

std::vector<char*> pointersTo(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& text : strings)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

pid_t spawnChild(const std::vector<std::string>& argv, const ChildOptions& options,
                 int reportWriteEnd) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (reportWriteEnd >= 0)
        posix_spawn_file_actions_adddup2(&actions, reportWriteEnd, 3);
    if (!options.outputFile.empty())
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, options.outputFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (!options.errorFile.empty())
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, options.errorFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> arguments = argv;
    std::vector<std::string> environment = childEnvironment(options);
    std::vector<char*> argumentPointers = pointersTo(arguments);
    std::vector<char*> environmentPointers = pointersTo(environment);
    pid_t pid = -1;
    if (posix_spawnp(&pid, arguments[0].c_str(), &actions, nullptr, argumentPointers.data(),
                     environmentPointers.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

} // namespace

pid_t spawnDetached(const std::vector<std::string>& argv, const ChildOptions& options) {
    return spawnChild(argv, options, -1);
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const ChildOptions& options) {
    int report[2] = {-1, -1};
    if (options.reportPipe && pipe2(report, O_CLOEXEC) != 0)
        return;
    pid_ = spawnChild(argv, options, report[1]);
    if (options.reportPipe) {
        close(report[1]);
        reportFd_ = report[0];
    }
}

ChildProcess::~ChildProcess() {
    if (running()) {
        kill(pid_, SIGKILL);
        reap(0);
    }
    if (reportFd_ >= 0)
        close(reportFd_);
}

std::optional<std::string> ChildProcess::readLine(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (reportFd_ >= 0) {
        const std::size_t end = buffered_.find('\n');
        if (end != std::string::npos) {
            std::string line = buffered_.substr(0, end);
            buffered_.erase(0, end + 1);
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd entry{reportFd_, POLLIN, 0};
        if (left.count() <= 0 || poll(&entry, 1, static_cast<int>(left.count())) <= 0)
            return std::nullopt;
        char chunk[256];
        const ssize_t got = read(reportFd_, chunk, sizeof chunk);
        if (got <= 0)
            return std::nullopt;
        buffered_.append(chunk, static_cast<std::size_t>(got));
    }
    return std::nullopt;
}

void ChildProcess::signal(int number) {
    if (running())
        kill(pid_, number);
}

bool ChildProcess::reap(int options) {
    if (pid_ <= 0 || exitCode_)
        return true;
    int status = 0;
    if (waitpid(pid_, &status, options) != pid_)
        return false;
    exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return true;
}

bool ChildProcess::running() {
    return started() && !reap(WNOHANG);
}

std::optional<int> ChildProcess::waitForExit(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    running();
    return exitCode_;
}
