/*
 * Starts external programs in two ways. runChild launches a program with posix_spawnp, reading its
 * stdin from /dev/null and optionally capturing its stdout through a pipe drained without
 * blocking. It then reaps the child and reports whether it started, whether it exited and with
 * which code. startDetached looks the program up with findProgram and forks twice, so the program
 * runs orphaned in a new session; a failed exec is reported back through a second pipe. Both block
 * SIGPIPE in the calling thread and reset signal state in the child. Between reads, runChild calls
 * a ChildWait: the one given, or else blockingChildWait.
 */
#include "platform/process.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// A function-local static, created on first use and shared by the whole process.
ChildWait& installedWait() {
    static ChildWait wait;
    return wait;
}

// A broken pipe must fail a write, not end the program.
void blockBrokenPipe() {
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    // This blocks the signal only in the calling thread. A write to a pipe with no reader then
    // fails with EPIPE instead.
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
}

std::vector<char*> argvOf(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    return argv;
}

void closeFd(int& fd) {
    if (fd >= 0)
        close(fd);
    fd = -1;
}

// The child starts with no signal blocked and SIGPIPE at its default.
struct SpawnAttributes {
    posix_spawnattr_t attributes;
    SpawnAttributes() {
        posix_spawnattr_init(&attributes);
        sigset_t none, defaults;
        sigemptyset(&none);
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        // Without these flags the mask and the default set would be ignored, and the child would
        // inherit the SIGPIPE block made by blockBrokenPipe.
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~SpawnAttributes() { posix_spawnattr_destroy(&attributes); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
};

struct SpawnActions {
    posix_spawn_file_actions_t actions;
    SpawnActions() { posix_spawn_file_actions_init(&actions); }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&actions); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
};

pid_t spawn(const std::vector<std::string>& arguments, int outputFd) {
    SpawnAttributes attributes;
    SpawnActions actions;
    // The child runs file actions in order: stdin becomes /dev/null, then the pipe's write end is
    // copied onto stdout. The pipe's own ends are close-on-exec, so the child keeps only
    // descriptor 1.
    posix_spawn_file_actions_addopen(&actions.actions, 0, "/dev/null", O_RDONLY, 0);
    if (outputFd >= 0)
        posix_spawn_file_actions_adddup2(&actions.actions, outputFd, 1);
    std::vector<char*> argv = argvOf(arguments);
    pid_t pid = -1;
    // When argv[0] has no slash, posix_spawnp searches PATH. It returns an error number rather
    // than setting errno.
    if (posix_spawnp(&pid, argv[0], &actions.actions, &attributes.attributes, argv.data(),
                     environ) != 0)
        return -1;
    return pid;
}

// Reads what is there; false at the end of the output or on an error.
bool readAvailable(int fd, std::string& output) {
    char buffer[4096];
    for (;;) {
        ssize_t count = read(fd, buffer, sizeof buffer);
        if (count > 0) {
            output.append(buffer, static_cast<size_t>(count));
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        // True only when the pipe is empty but still open, meaning "wait, then read again". A
        // result of 0 means every writer has closed, and any other error also ends the loop.
        return count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
}

int reap(pid_t pid) {
    int status = 0;
    // Retries after EINTR and returns the raw wait status, or -1 when waitpid fails for any other
    // reason.
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    return status;
}

} // namespace

void blockingChildWait(int readFd) {
    pollfd watched{readFd, POLLIN, 0};
    // Waits with no timeout until the pipe is readable or hung up. Errors other than EINTR return
    // at once, and the caller simply reads again.
    while (poll(&watched, 1, -1) < 0 && errno == EINTR) {
    }
}

void setModalChildWait(ChildWait wait) {
    installedWait() = std::move(wait);
}

ChildWait modalChildWait() {
    // If no wait is installed, or the installed one is empty, blockingChildWait is used.
    return installedWait() ? installedWait() : ChildWait(blockingChildWait);
}

ChildResult runChild(const std::vector<std::string>& arguments, bool captureOutput,
                     const ChildWait& wait) {
    ChildResult result;
    if (arguments.empty() || arguments[0].empty())
        return result;
    blockBrokenPipe();
    int ends[2] = {-1, -1};
    // Without capture both ends stay -1, so spawn leaves stdout inherited and nothing is read.
    if (captureOutput && pipe2(ends, O_CLOEXEC) != 0)
        return result;
    pid_t pid = spawn(arguments, ends[1]);
    // The parent must drop its write end; otherwise read would never see the end of the output,
    // since the parent itself would still hold a writer.
    closeFd(ends[1]);
    if (pid < 0) {
        closeFd(ends[0]);
        return result;
    }
    result.started = true;
    if (ends[0] >= 0) {
        // Non-blocking reads let readAvailable drain what is there and return to the wait instead
        // of stalling inside read.
        fcntl(ends[0], F_SETFL, O_NONBLOCK);
        while (readAvailable(ends[0], result.output))
            wait ? wait(ends[0]) : blockingChildWait(ends[0]);
        closeFd(ends[0]);
    }
    // Reaping happens only after the output has ended. A child that closes stdout but keeps
    // running blocks here until it exits.
    int status = reap(pid);
    result.exited = status >= 0 && WIFEXITED(status);
    // A child ended by a signal reports exited false and exitCode -1.
    result.exitCode = result.exited ? WEXITSTATUS(status) : -1;
    return result;
}

namespace {

bool isExecutableFile(const std::string& path) {
    struct stat info {};
    // stat follows links. The file must be regular and pass access's X_OK test, which uses the
    // real user and group IDs.
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           access(path.c_str(), X_OK) == 0;
}

// Runs in the grandchild, between fork and exec: async-signal-safe calls only.
[[noreturn]] void execGrandchild(const char* path, char* const* argv, const char* folder,
                                 int errorFd) {
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    signal(SIGPIPE, SIG_DFL);
    int input = open("/dev/null", O_RDONLY);
    // If stdin was closed, open returns 0 and /dev/null is already in place.
    if (input >= 0 && input != 0) {
        dup2(input, 0);
        close(input);
    }
    // An empty folder keeps the current directory. A failed chdir skips the exec, and chdir's
    // errno is what gets sent.
    if (*folder == '\0' || chdir(folder) == 0)
        execve(path, argv, environ);
    int error = errno;
    // This point is reached only on failure, and errno travels as a raw int. A successful execve
    // closes the close-on-exec write end, so the parent reads 0 bytes.
    ssize_t ignored = write(errorFd, &error, sizeof error);
    (void)ignored;
    _exit(127);
}

} // namespace

std::string findProgram(const std::string& name) {
    if (name.empty())
        return {};
    // A name with a slash is checked as given, relative to the current folder, with no PATH
    // search.
    if (name.find('/') != std::string::npos)
        return isExecutableFile(name) ? name : std::string();
    const char* path = getenv("PATH");
    std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    for (;;) {
        size_t end = folders.find(':', start);
        std::string folder = folders.substr(start, end - start);
        // An empty PATH entry means the current folder. For example, "/bin::/usr/bin" tries
        // "./name" second.
        std::string candidate = (folder.empty() ? std::string(".") : folder) + "/" + name;
        if (isExecutableFile(candidate))
            return candidate;
        if (end == std::string::npos)
            return {};
        start = end + 1;
    }
}

bool startDetached(const std::vector<std::string>& arguments, const std::string& folder) {
    std::string path = arguments.empty() ? std::string() : findProgram(arguments[0]);
    if (path.empty())
        return false;
    blockBrokenPipe();
    std::vector<char*> argv = argvOf(arguments);
    int errorPipe[2];
    if (pipe2(errorPipe, O_CLOEXEC) != 0)
        return false;
    // The intermediate process ends at once; its child, orphaned, is reaped by
    // init, so nothing is left for us to wait for but the intermediate.
    pid_t intermediate = fork();
    if (intermediate == 0) {
        // The grandchild belongs to the new session but is not its leader, so it cannot take a
        // controlling terminal merely by opening one.
        setsid();
        pid_t grandchild = fork();
        if (grandchild == 0)
            execGrandchild(path.c_str(), argv.data(), folder.c_str(), errorPipe[1]);
        // The intermediate exits with 1 when the second fork fails, which makes the call report
        // failure.
        _exit(grandchild < 0 ? 1 : 0);
    }
    // Closing our write end lets read see end of file once the intermediate has exited and the
    // grandchild's copy has closed on exec or exit.
    close(errorPipe[1]);
    int status = intermediate > 0 ? reap(intermediate) : -1;
    int error = 0;
    ssize_t got;
    // Blocks until the grandchild has exec'd or failed. A result of 0 bytes means the exec
    // succeeded, while sizeof(int) bytes carry the failing errno.
    while ((got = read(errorPipe[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    close(errorPipe[0]);
    // Success needs a forked intermediate that exited with 0 and no errno from the grandchild.
    return status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 && got == 0;
}
