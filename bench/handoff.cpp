// The hand-off of a file to the running instance, next to a fresh start.
//
// Run on an X server of its own, without a window manager:
//   . scripts/xvfb.sh && start_xvfb && build/<dir>/bench/bench_handoff
// An instance plays ten.divx; 20 times, a second process is started with
// six.divx or two.divx (in turn), timed from its start until the running
// instance's title names the new file, watched from this process's own X
// connection. The program sets its title on each tick of its 260 ms timer,
// so the figure includes the wait for the next tick; the starts are spread
// evenly across the timer's period. Also timed: until a window is mapped in
// the running instance's video area (the new clip's video shown), and until
// the second process has ended. Then 20 fresh instances,
// each with settings of its own, are timed from their start until the video
// area shows the clip's first frame. Prints the medians and their ratio
// (target: hand-off under 150 ms).
#include "bench/support/ProgramWatch.h"

#include <X11/Xlib.h>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sys/wait.h>

namespace {

using namespace bench;

constexpr int kRounds = 20;
// The program's timer period: starts are spread across it.
constexpr int kTimerPeriodMs = 260;
constexpr int kBarHeight = 36;
constexpr auto kLimit = std::chrono::seconds(20);

std::string clipPath(const std::string& name) {
    return std::string(QUORVID_CLIPS_DIR) + "/" + name;
}

pid_t startProgram(const std::string& file, const std::string& configHome) {
    return startProcess({QUORVID_PROGRAM, file}, configHome);
}

// The process's main window; 0 until it is shown.
Window mainWindowOf(Display* display, pid_t pid) {
    const Window window = topLevelOf(display, pid, "Quorvid");
    return window != 0 ? window : topLevelOf(display, pid, "Media Player");
}

bool titleIs(Display* display, Window window, const std::string& wanted) {
    return windowTitle(display, window) == wanted;
}

struct HandOffTimes {
    std::vector<double> toTitle;
    std::vector<double> toVideo;
    std::vector<double> toExit;
};

// Reports windows mapped inside window and its descendants as they are now;
// windows made later inside them are reported through their parents.
void watchMaps(Display* display, Window window) {
    XSelectInput(display, window, SubstructureNotifyMask);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count) != 0)
        for (unsigned i = 0; i < count; ++i)
            watchMaps(display, children[i]);
    if (children != nullptr)
        XFree(children);
}

// Whether a window was mapped inside the watched ones since last asked.
bool mappedSince(Display* display) {
    bool mapped = false;
    XEvent event;
    while (XPending(display) > 0) {
        XNextEvent(display, &event);
        mapped = mapped || event.type == MapNotify;
    }
    return mapped;
}

// One start handing over file: times to the title and to its exit, each
// taken when first seen.
bool handOffOnce(Display* display, Window running, const std::string& configHome,
                 const std::string& file, HandOffTimes& times) {
    const Clock::time_point start = Clock::now();
    const pid_t pid = startProgram(clipPath(file), configHome);
    std::optional<Milliseconds> toTitle, toVideo, toExit;
    mappedSince(display);
    const bool both = timeUntil(start, kLimit, [&] {
                          const Milliseconds now(Clock::now() - start);
                          if (!toTitle && titleIs(display, running, "Quorvid - " + file))
                              toTitle = now;
                          if (!toVideo && mappedSince(display))
                              toVideo = now;
                          if (!toExit && waitpid(pid, nullptr, WNOHANG) == pid)
                              toExit = now;
                          return toTitle && toVideo && toExit;
                      }).has_value();
    if (!both) {
        stopProcess(pid);
        return false;
    }
    times.toTitle.push_back(toTitle->count());
    times.toVideo.push_back(toVideo->count());
    times.toExit.push_back(toExit->count());
    return true;
}

// A round begins just after the tick that showed the previous title; without
// an offset every start would meet the timer at the same phase.
void spreadAcrossTimerPhase(int round) {
    const auto until = Clock::now() + std::chrono::milliseconds(round * kTimerPeriodMs / kRounds);
    timeUntil(Clock::now(), kLimit, [&] { return Clock::now() >= until; });
}

bool measureHandOffs(Display* display, HandOffTimes& times) {
    const std::string configHome = newFolder();
    const pid_t running = startProgram(clipPath("ten.divx"), configHome);
    Window window = 0;
    // Its title names the clip from the first timer tick on, after it has
    // published its window.
    bool ok = timeUntil(Clock::now(), kLimit, [&] {
                  window = mainWindowOf(display, running);
                  return window != 0 && windowTitle(display, window) == "Quorvid - ten.divx";
              }).has_value();
    if (ok)
        watchMaps(display, window);
    for (int round = 0; ok && round < kRounds; ++round) {
        spreadAcrossTimerPhase(round);
        ok = handOffOnce(display, window, configHome, round % 2 == 0 ? "six.divx" : "two.divx",
                         times);
    }
    stopProcess(running);
    std::filesystem::remove_all(configHome);
    return ok;
}

bool measureFreshStarts(Display* display, std::vector<double>& times) {
    for (int round = 0; round < kRounds; ++round) {
        const std::string configHome = newFolder();
        const Clock::time_point start = Clock::now();
        const pid_t pid = startProgram(clipPath("six.divx"), configHome);
        const auto taken = timeUntil(start, kLimit, [&] {
            const Window window = mainWindowOf(display, pid);
            return window != 0 && showsPicture(display, window, kBarHeight);
        });
        stopProcess(pid);
        std::filesystem::remove_all(configHome);
        if (!taken)
            return false;
        times.push_back(taken->count());
    }
    return true;
}

void report(const HandOffTimes& handOffs, const std::vector<double>& fresh) {
    const double handOff = median(handOffs.toTitle);
    const double freshStart = median(fresh);
    std::printf("hand-off, start to the running instance's title: median %.1f ms "
                "(min %.1f, max %.1f)\n",
                handOff, *std::min_element(handOffs.toTitle.begin(), handOffs.toTitle.end()),
                *std::max_element(handOffs.toTitle.begin(), handOffs.toTitle.end()));
    std::printf("hand-off, start to the running instance showing the new clip's video: "
                "median %.1f ms\n",
                median(handOffs.toVideo));
    std::printf("hand-off, start to the second process's exit: median %.1f ms\n",
                median(handOffs.toExit));
    std::printf("fresh start to first frame: median %.1f ms\n", freshStart);
    std::printf("hand-off / fresh start: %.2f\n", handOff / freshStart);
}

} // namespace

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "bench_handoff: no X display\n");
        return 1;
    }
    ignoreXErrors();
    HandOffTimes handOffs;
    std::vector<double> fresh;
    if (!measureHandOffs(display, handOffs) || !measureFreshStarts(display, fresh)) {
        std::fprintf(stderr, "bench_handoff: a start did not get there within %lld s\n",
                     static_cast<long long>(kLimit.count()));
        return 1;
    }
    report(handOffs, fresh);
    XCloseDisplay(display);
    return 0;
}
