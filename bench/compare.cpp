// The player measured against a bare libvlc program on the same clip.
//
// Run through bench/compare, which builds everything and starts the X
// server:
//   bench_compare <rounds> <playing seconds> <resting seconds> <clip>
// Each round starts, in turn, the player, the bare program with the
// player's options and the bare program with the three instance options
// only (the order rotates from round to round), and takes: start of the
// process to the first frame on screen, read from the window's pixels every
// millisecond; CPU per second of steady playback; peak resident memory. Then,
// of the player alone: Space to the paused state and the Right arrow to the
// new time (XTEST keys, to the change of the bar's pixels); CPU of a paused
// file and of an idle window with nothing loaded. Prints medians and ratios.
// The program's headers first: X11 defines macros (None) that clash with
// their names.
// clang-format off
#include "playback/VlcPlayer.h"
#include "bench/support/ProgramWatch.h"
// clang-format on

#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace {

using namespace bench;

constexpr int kBarHeight = 36;
// The left end of the bar holds Stop and Play or Pause.
constexpr int kButtonsWidth = 100;
constexpr auto kLimit = std::chrono::seconds(20);
// Playback settles (buffers filled, first decoding done) before CPU counts.
constexpr auto kSettle = std::chrono::seconds(1);

// Each start gets settings of its own, removed when the run ends.
std::string scratchSettings() {
    static std::vector<std::filesystem::path> made;
    static const struct Cleanup {
        ~Cleanup() {
            for (const auto& folder : made)
                std::filesystem::remove_all(folder);
        }
    } cleanup;
    made.emplace_back(newFolder());
    return made.back().string();
}

struct Contestant {
    std::string name;
    std::vector<std::string> argv;
    // The player's window is "Media Player" until its first timer tick, 260
    // ms in, names the file: its picture may show before that.
    std::vector<std::string> titlePrefixes;
    int margin; // rows at the window's bottom that are not video
};

Window windowOf(Display* display, pid_t pid, const Contestant& contestant) {
    for (const std::string& prefix : contestant.titlePrefixes)
        if (const Window window = topLevelOf(display, pid, prefix); window != 0)
            return window;
    return 0;
}

struct Figures {
    std::vector<double> startToFrame, playingCpu, peakMib;
};

// CPU time of every thread of a process, in seconds; dead threads included.
double cpuSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t end = text.rfind(')');
    if (end == std::string::npos)
        return 0;
    std::istringstream fields(text.substr(end + 2));
    std::string field;
    double ticks = 0;
    for (int index = 3; fields >> field && index <= 15; ++index)
        if (index >= 14)
            ticks += std::atof(field.c_str());
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The same in nanoseconds from the scheduler, for the low figures of idle
// windows; threads that end in between are not counted.
double preciseCpuSeconds(pid_t pid) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    double total = 0;
    DIR* dir = opendir(tasks.c_str());
    for (dirent* entry; dir != nullptr && (entry = readdir(dir)) != nullptr;) {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream schedstat(tasks + "/" + entry->d_name + "/schedstat");
        double nanoseconds = 0;
        if (schedstat >> nanoseconds)
            total += nanoseconds / 1e9;
    }
    if (dir != nullptr)
        closedir(dir);
    return total;
}

double peakResidentMib(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}

template <typename Measure>
double cpuPercentOver(pid_t pid, std::chrono::seconds period, Measure measure) {
    const double before = measure(pid);
    std::this_thread::sleep_for(period);
    return (measure(pid) - before) * 100.0 / static_cast<double>(period.count());
}

// Starts the contestant; its window once it shows the clip's first frame.
Window startUntilFrame(Display* display, const Contestant& contestant, pid_t& pid,
                       std::optional<Milliseconds>& taken) {
    Window window = 0;
    const Clock::time_point start = Clock::now();
    pid = startProcess(contestant.argv, scratchSettings());
    taken = timeUntil(start, kLimit, [&] {
        if (window == 0)
            window = windowOf(display, pid, contestant);
        return window != 0 && showsPicture(display, window, contestant.margin);
    });
    return window;
}

bool measurePlayback(Display* display, const Contestant& contestant, int playSeconds,
                     Figures& figures) {
    pid_t pid = -1;
    std::optional<Milliseconds> taken;
    startUntilFrame(display, contestant, pid, taken);
    if (taken) {
        figures.startToFrame.push_back(taken->count());
        std::this_thread::sleep_for(kSettle);
        figures.playingCpu.push_back(
            cpuPercentOver(pid, std::chrono::seconds(playSeconds), cpuSeconds));
        figures.peakMib.push_back(peakResidentMib(pid));
    }
    stopProcess(pid);
    return taken.has_value();
}

void pressKey(Display* display, KeySym key) {
    const KeyCode code = XKeysymToKeycode(display, key);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XFlush(display);
}

// The time from a key press until the pixels of a part of the window change.
std::optional<Milliseconds> keyToChange(Display* display, Window window, KeySym key, int x,
                                        int width) {
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window, &attributes);
    const int y = attributes.height - kBarHeight;
    const std::vector<unsigned long> before = pixels(display, window, x, y, width, kBarHeight);
    const Clock::time_point start = Clock::now();
    pressKey(display, key);
    return timeUntil(start, kLimit,
                     [&] { return pixels(display, window, x, y, width, kBarHeight) != before; });
}

struct PlayerFigures {
    std::vector<double> spaceToPaused, rightToTime, pausedCpu, idleCpu, barePausedCpu;
};

void focus(Display* display, Window window) {
    XTestFakeMotionEvent(display, DefaultScreen(display), 0, 0, CurrentTime);
    XRaiseWindow(display, window);
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
}

// The CPU of processes over the same period, in per cent of a core.
std::vector<double> cpuPercentsOver(const std::vector<pid_t>& pids, std::chrono::seconds period) {
    std::vector<double> before;
    for (const pid_t pid : pids)
        before.push_back(preciseCpuSeconds(pid));
    std::this_thread::sleep_for(period);
    std::vector<double> percents;
    for (std::size_t i = 0; i < pids.size(); ++i)
        percents.push_back((preciseCpuSeconds(pids[i]) - before[i]) * 100.0 /
                           static_cast<double>(period.count()));
    return percents;
}

// The CPU of the paused player next to an idle one and to the bare program
// paused with the same options.
bool measureResting(Display* display, pid_t paused, const Contestant& player,
                    const Contestant& bare, int restSeconds, PlayerFigures& figures) {
    const pid_t idle = startProcess({player.argv[0]}, scratchSettings());
    std::vector<std::string> bareArgv = bare.argv;
    bareArgv.insert(bareArgv.end() - 1, {"--pause-after", "1"});
    const pid_t barePaused = startProcess(bareArgv, scratchSettings());
    const bool ok = timeUntil(Clock::now(), kLimit, [&] {
                        return topLevelOf(display, idle, "Media Player") != 0;
                    }).has_value();
    std::this_thread::sleep_for(kSettle + kSettle);
    if (ok) {
        const std::vector<double> cpu =
            cpuPercentsOver({paused, idle, barePaused}, std::chrono::seconds(restSeconds));
        figures.pausedCpu.push_back(cpu[0]);
        figures.idleCpu.push_back(cpu[1]);
        figures.barePausedCpu.push_back(cpu[2]);
    }
    stopProcess(idle);
    stopProcess(barePaused);
    return ok;
}

// Keys to effect on a playing player, then the CPU at rest.
bool measurePlayerAlone(Display* display, const Contestant& player, const Contestant& bare,
                        int restSeconds, PlayerFigures& figures) {
    pid_t pid = -1;
    std::optional<Milliseconds> taken;
    const Window window = startUntilFrame(display, player, pid, taken);
    XWindowAttributes attributes{};
    bool ok = taken.has_value() && XGetWindowAttributes(display, window, &attributes) != 0;
    if (ok) {
        std::this_thread::sleep_for(kSettle);
        focus(display, window);
        const auto space = keyToChange(display, window, XK_space, 0, kButtonsWidth);
        const auto right = keyToChange(display, window, XK_Right, 0, attributes.width);
        ok = space && right;
        if (!ok)
            std::fprintf(stderr, "bench_compare: no change after %s\n", space ? "Right" : "Space");
        if (ok) {
            figures.spaceToPaused.push_back(space->count());
            figures.rightToTime.push_back(right->count());
        }
    }
    if (ok)
        ok = measureResting(display, pid, player, bare, restSeconds, figures);
    stopProcess(pid);
    return ok;
}

void printRow(const char* what, const char* unit, double program, double same, double three,
              const char* target) {
    std::printf("%-34s %9.1f %9.1f %9.1f %s  %6.2f %6.2f   %s\n", what, program, same, three, unit,
                program / same, program / three, target);
}

void report(const std::map<std::string, Figures>& figures, const PlayerFigures& player,
            const std::vector<const char*>& options) {
    const Figures& program = figures.at("player");
    const Figures& same = figures.at("bare-same");
    const Figures& three = figures.at("bare-three");
    std::printf("player's options beyond the three:");
    for (const char* option : options)
        std::printf(" %s", option);
    std::printf("%s\n\n", options.empty() ? " none" : "");
    std::printf("%-34s %9s %9s %9s     %6s %6s   %s\n", "median", "player", "bare=", "bare3",
                "/bare=", "/bare3", "target (/bare=)");
    printRow("start to first frame", "ms ", median(program.startToFrame), median(same.startToFrame),
             median(three.startToFrame), "<= 1.10");
    printRow("CPU while playing", "%  ", median(program.playingCpu), median(same.playingCpu),
             median(three.playingCpu), "<= 1.05");
    printRow("peak resident memory", "MiB", median(program.peakMib), median(same.peakMib),
             median(three.peakMib), "<= 1.10 or bare + 10 MiB");
    std::printf("\nplayer alone (median)\n");
    std::printf("  CPU, idle with nothing loaded   %7.3f %%   (target < 0.1 %%)\n",
                median(player.idleCpu));
    std::printf("  CPU, paused                     %7.3f %%   (target < 1 %%; bare= paused: "
                "%.3f %%)\n",
                median(player.pausedCpu), median(player.barePausedCpu));
    std::printf("  Space to the paused state       %7.1f ms  (target < 50 ms)\n",
                median(player.spaceToPaused));
    std::printf("  Right arrow to the new time     %7.1f ms  (target < 50 ms)\n",
                median(player.rightToTime));
}

std::vector<Contestant> contestants(const std::string& clip,
                                    const std::vector<const char*>& options) {
    std::vector<std::string> same{QUORVID_BARE_PLAYER, "--seconds", "600"};
    for (const char* option : options)
        same.insert(same.end(), {"--option", option});
    same.push_back(clip);
    return {
        {"player", {QUORVID_PROGRAM, clip}, {"Quorvid", "Media Player"}, kBarHeight},
        {"bare-same", same, {"bare libvlc"}, 0},
        {"bare-three", {QUORVID_BARE_PLAYER, "--seconds", "600", clip}, {"bare libvlc"}, 0},
    };
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: bench_compare <rounds> <playing s> <resting s> <clip>\n");
        return 2;
    }
    const int rounds = std::atoi(argv[1]), playSeconds = std::atoi(argv[2]);
    const int restSeconds = std::atoi(argv[3]);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "bench_compare: no X display\n");
        return 1;
    }
    ignoreXErrors();
    const std::vector<const char*> options = VlcPlayer::videoOutputOptions();
    const std::vector<Contestant> all = contestants(argv[4], options);
    std::map<std::string, Figures> figures;
    PlayerFigures player;
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t turn = 0; turn < all.size(); ++turn) {
            const Contestant& contestant = all[(round + turn) % all.size()];
            if (!measurePlayback(display, contestant, playSeconds, figures[contestant.name])) {
                std::fprintf(stderr, "bench_compare: %s showed no frame\n",
                             contestant.name.c_str());
                return 1;
            }
        }
        if (!measurePlayerAlone(display, all[0], all[1], restSeconds, player)) {
            std::fprintf(stderr, "bench_compare: the player did not answer its keys\n");
            return 1;
        }
        std::fprintf(stderr, "round %d of %d done\n", round + 1, rounds);
    }
    report(figures, player, options);
    XCloseDisplay(display);
    return 0;
}
