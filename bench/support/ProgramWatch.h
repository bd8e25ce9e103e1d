// What the benchmarks share: starting a program as a child and finding its
// window, reading a window's title and pixels from the benchmark's own X
// connection, and the time until a condition holds.
#pragma once

#include <X11/Xlib.h>
#include <chrono>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/types.h>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

// Starts argv[0] with the given arguments, XDG_CONFIG_HOME set to
// configHome (when not empty) and standard error discarded; -1 on failure.
pid_t startProcess(const std::vector<std::string>& argv, const std::string& configHome);
// SIGKILL and reap. Does nothing for a pid that is not a child's (-1 from a
// failed start would otherwise signal every process the user owns).
void stopProcess(pid_t pid);

// A new empty folder under the temporary folder; empty on failure.
std::string newFolder();

// The _NET_WM_NAME of a window; empty when it has none.
std::string windowTitle(Display* display, Window window);
// The viewable top-level window that names pid in _NET_WM_PID and whose
// title starts with titlePrefix; 0 while there is none.
Window topLevelOf(Display* display, pid_t pid, const std::string& titlePrefix);

// Whether the window's pixels above its bottom `margin` rows show a picture:
// at least 40 % of the sampled pixels in colour. The test clips are in colour
// throughout; a window not yet painted may show whatever lay under it, and
// the program's own drawing is grey.
bool showsPicture(Display* display, Window window, int margin);
// The pixels of a rectangle of a window, for comparing; empty when it
// cannot be read.
std::vector<unsigned long> pixels(Display* display, Window window, int x, int y, int width,
                                  int height);

// Checks every millisecond until check() holds; the time since start, or
// nothing once limit has passed.
template <typename Check>
std::optional<Milliseconds> timeUntil(Clock::time_point start, Clock::duration limit, Check check) {
    while (!check()) {
        if (Clock::now() - start > limit)
            return std::nullopt;
        poll(nullptr, 0, 1);
    }
    return Milliseconds(Clock::now() - start);
}

double median(std::vector<double> values);

// X errors about windows that went away are expected while programs come
// and go.
void ignoreXErrors();

} // namespace bench
