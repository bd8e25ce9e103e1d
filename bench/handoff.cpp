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
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

constexpr int kRounds = 20;
// The program's timer period: starts are spread across it.
constexpr int kTimerPeriodMs = 260;
constexpr int kBarHeight = 36;
constexpr auto kLimit = std::chrono::seconds(20);

std::string clipPath(const std::string& name) {
    return std::string(QUORVID_CLIPS_DIR) + "/" + name;
}

std::string newFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "quorvid-bench-XXXXXX").string();
    return mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

// The program with one file, its settings in configHome, standard error
// discarded.
pid_t startProgram(const std::string& file, const std::string& configHome) {
    std::vector<std::string> environment{"XDG_CONFIG_HOME=" + configHome};
    for (char** entry = environ; *entry != nullptr; ++entry)
        if (std::string(*entry).rfind("XDG_CONFIG_HOME=", 0) != 0)
            environment.emplace_back(*entry);
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string program = QUORVID_PROGRAM;
    std::string argument = file;
    char* argv[] = {program.data(), argument.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

void stopProgram(pid_t pid) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

int ignoreErrors(Display*, XErrorEvent*) {
    return 0;
}

long cardinal(Display* display, Window window, const char* name) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long value = -1;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1, False,
                           AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
        data != nullptr && format == 32 && count == 1)
        value = *reinterpret_cast<long*>(data);
    if (data != nullptr)
        XFree(data);
    return value;
}

std::string title(Display* display, Window window) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string text;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), 0, 1024,
                           False, XInternAtom(display, "UTF8_STRING", False), &type, &format,
                           &count, &after, &data) == Success &&
        data != nullptr)
        text.assign(reinterpret_cast<char*>(data), count);
    if (data != nullptr)
        XFree(data);
    return text;
}

bool isMainWindowOf(Display* display, Window window, pid_t pid) {
    XWindowAttributes attributes{};
    Window owner = 0;
    const std::string name = title(display, window);
    return cardinal(display, window, "_NET_WM_PID") == pid &&
           XGetWindowAttributes(display, window, &attributes) != 0 &&
           attributes.map_state == IsViewable &&
           XGetTransientForHint(display, window, &owner) == 0 &&
           (name.rfind("Quorvid", 0) == 0 || name.rfind("Media Player", 0) == 0);
}

// The process's main window among the root's children; 0 until it is shown.
Window mainWindowOf(Display* display, pid_t pid) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) != 0)
        for (unsigned i = 0; i < count && found == 0; ++i)
            if (isMainWindowOf(display, children[i], pid))
                found = children[i];
    if (children != nullptr)
        XFree(children);
    return found;
}

// The clip's picture, scaled into the video area, covers most of it; the
// idle logo shown while the file opens covers a small part.
bool showsFrame(Display* display, Window window) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.height <= kBarHeight)
        return false;
    XImage* image =
        XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                  static_cast<unsigned>(attributes.height - kBarHeight), AllPlanes, ZPixmap);
    if (image == nullptr)
        return false;
    long lit = 0;
    for (int y = 0; y < image->height; y += 2)
        for (int x = 0; x < image->width; x += 2)
            lit += (XGetPixel(image, x, y) & 0xFFFFFF) != 0 ? 1 : 0;
    const long samples = static_cast<long>((image->height + 1) / 2) * ((image->width + 1) / 2);
    XDestroyImage(image);
    return lit * 10 > samples * 4;
}

// Runs check every millisecond until it holds; the time from start, or
// nothing when the limit passed.
template <typename Check>
std::optional<Milliseconds> timeUntil(Clock::time_point start, Check check) {
    while (!check()) {
        if (Clock::now() - start > kLimit)
            return std::nullopt;
        poll(nullptr, 0, 1);
    }
    return Milliseconds(Clock::now() - start);
}

bool titleIs(Display* display, Window window, const std::string& wanted) {
    return title(display, window) == wanted;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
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
    const bool both = timeUntil(start, [&] {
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
        stopProgram(pid);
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
    timeUntil(Clock::now(), [&] { return Clock::now() >= until; });
}

bool measureHandOffs(Display* display, HandOffTimes& times) {
    const std::string configHome = newFolder();
    const pid_t running = startProgram(clipPath("ten.divx"), configHome);
    Window window = 0;
    // Its title names the clip from the first timer tick on, after it has
    // published its window.
    bool ok = timeUntil(Clock::now(), [&] {
                  window = mainWindowOf(display, running);
                  return window != 0 && title(display, window) == "Quorvid - ten.divx";
              }).has_value();
    if (ok)
        watchMaps(display, window);
    for (int round = 0; ok && round < kRounds; ++round) {
        spreadAcrossTimerPhase(round);
        ok = handOffOnce(display, window, configHome, round % 2 == 0 ? "six.divx" : "two.divx",
                         times);
    }
    stopProgram(running);
    std::filesystem::remove_all(configHome);
    return ok;
}

bool measureFreshStarts(Display* display, std::vector<double>& times) {
    for (int round = 0; round < kRounds; ++round) {
        const std::string configHome = newFolder();
        const Clock::time_point start = Clock::now();
        const pid_t pid = startProgram(clipPath("six.divx"), configHome);
        const auto taken = timeUntil(start, [&] {
            const Window window = mainWindowOf(display, pid);
            return window != 0 && showsFrame(display, window);
        });
        stopProgram(pid);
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
    XSetErrorHandler(ignoreErrors);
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
