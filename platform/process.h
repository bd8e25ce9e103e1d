// Child processes, started without a shell (every argument reaches the program
// as it is) and reaped by their own process id only: libvlc needs SIGCHLD at
// its default and no wait() for any child. Starting a child blocks SIGPIPE in
// the calling thread; the child starts with no signal blocked.
#pragma once

#include <functional>
#include <string>
#include <vector>

// Waits until the file descriptor has data to read or is closed, or returns
// earlier having done other work (a nested message loop keeping timers and
// painting going); the caller then reads or asks again.
using ChildWait = std::function<void(int readFd)>;

// A plain blocking wait with poll(). Any thread.
void blockingChildWait(int readFd);

// The wait that dialogs running a child (the file chooser) use: the one set
// with setModalChildWait, else blockingChildWait. The message loop installs
// its own so that windows stay alive while the chooser is open. User-interface
// thread.
void setModalChildWait(ChildWait wait);
ChildWait modalChildWait();

// What became of a child that was run to its end.
struct ChildResult {
    bool started = false; // false: the program was not found or could not run
    bool exited = false;  // it ended through exit (not a signal)
    int exitCode = -1;    // its exit status when exited
    std::string output;   // its standard output, when captured
};

// Runs arguments[0] (looked up in PATH when it has no '/') with the arguments,
// standard input from /dev/null, standard output captured when captureOutput
// (else inherited), standard error inherited. Calls wait while reading the
// output, and returns once the child has ended and been reaped. Any thread.
ChildResult runChild(const std::vector<std::string>& arguments, bool captureOutput,
                     const ChildWait& wait = blockingChildWait);

// Starts arguments[0] as above in its own session, not waited for and never
// left a zombie (it is the child of a short-lived intermediate process). The
// working folder is folder when not empty. Returns true once the program is
// running (its exec succeeded). Any thread.
bool startDetached(const std::vector<std::string>& arguments, const std::string& folder = {});

// The path of the program: name itself when it contains '/', else the first
// executable file of that name in PATH; empty when there is none.
std::string findProgram(const std::string& name);
