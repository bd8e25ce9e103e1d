// Growth over many cycles, for the player and for bare libvlc in the same
// run: open-play-stop cycles over the clips given (open, play until libvlc
// reports playing, stop) through the real shell made in this process, then
// Full Screen in and out with a clip paused, then bench/bare_player --cycles
// over the same clips with the player's engine options. Each figure is read
// after the first tenth (the warm-up) and at the end; the table shows both
// and the growth.
//
//   bench_growth [--cycles <n>] [--round-trips <n>] [--check] <clip>...
//
// With --check it skips the bare program and exits 1 when descriptors,
// threads or X resources grew in the player (the exact figures; memory is
// only shown).
// The player's headers before X11's: its macros (None) clash with their names.
// clang-format off
#include "playback/VlcPlayer.h"
#include "bench/support/ProcessUsage.h"
// clang-format on
#include "platform/text.h"
#include "platform/window_state.h"
#include "res/ResourceIds.h"
#include "tests/support/ShellSession.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using bench::ProcessUsage;

struct Arguments {
    long cycles = 1000;
    long roundTrips = 1000;
    bool check = false;
    std::vector<std::string> clips;
};

bool parse(int argc, char** argv, Arguments* arguments) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--check") == 0)
            arguments->check = true;
        else if (std::strcmp(argv[i], "--cycles") == 0 && i + 1 < argc)
            arguments->cycles = std::atol(argv[++i]);
        else if (std::strcmp(argv[i], "--round-trips") == 0 && i + 1 < argc)
            arguments->roundTrips = std::atol(argv[++i]);
        else
            arguments->clips.push_back(argv[i]);
    }
    return !arguments->clips.empty() && arguments->cycles >= 10 && arguments->roundTrips >= 10;
}

struct Phase {
    const char* name;
    ProcessUsage warm;
    ProcessUsage end;
};

constexpr int kPlaying = 3;
constexpr int kEnded = 6;
constexpr int kError = 7;

// Opens the clip as a drop does and plays it until libvlc reports playing.
bool playUntilPlaying(ShellSession& shell, const std::string& clip) {
    if (!shell.load(fromUtf8(clip)))
        return false;
    return shell.pumpUntil(
        [&] {
            const int state = shell.playerState();
            return state == kPlaying || state == kEnded || state == kError;
        },
        10000);
}

// Lets the loop take what the last step posted before a reading.
ProcessUsage settledUsage(ShellSession& shell, Display* display) {
    shell.pumpUntil([] { return false; }, 50);
    XSync(display, False);
    return ProcessUsage::ofSelf(display);
}

Phase runCycles(ShellSession& shell, Display* display, const Arguments& arguments) {
    Phase phase{"open-play-stop", {}, {}};
    long failures = 0;
    for (long cycle = 0; cycle < arguments.cycles; ++cycle) {
        if (cycle == arguments.cycles / 10)
            phase.warm = settledUsage(shell, display);
        const std::string& clip = arguments.clips[cycle % arguments.clips.size()];
        failures += !playUntilPlaying(shell, clip) || shell.playerState() != kPlaying;
        shell.stop();
    }
    phase.end = settledUsage(shell, display);
    if (failures > 0)
        std::fprintf(stderr, "bench_growth: %ld cycles did not reach playing\n", failures);
    return phase;
}

// One Full Screen command in and one out, each waited for on the window and
// followed by what the loop does before the next input: the layout's events
// would otherwise pile up in Xlib's queue and count as growth.
bool fullScreenRoundTrip(ShellSession& shell) {
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const auto width = [&] {
        RECT rect{};
        GetWindowRect(shell.mainWindow(), &rect);
        return rect.right - rect.left;
    };
    shell.command(resid::kFullScreen);
    const bool in = shell.pumpUntil([&] { return width() == screenWidth; }, 5000);
    shell.drain();
    shell.command(resid::kFullScreen);
    const bool out = shell.pumpUntil([&] { return width() != screenWidth; }, 5000);
    shell.drain();
    return in && out;
}

Phase runRoundTrips(ShellSession& shell, Display* display, const Arguments& arguments) {
    Phase phase{"full screen in and out", {}, {}};
    // Paused, so that the clip never ends and the video output stays.
    playUntilPlaying(shell, arguments.clips.back());
    shell.command(resid::kPause);
    long failures = 0;
    for (long trip = 0; trip < arguments.roundTrips; ++trip) {
        if (trip == arguments.roundTrips / 10)
            phase.warm = settledUsage(shell, display);
        failures += !fullScreenRoundTrip(shell);
    }
    phase.end = settledUsage(shell, display);
    shell.stop();
    if (failures > 0)
        std::fprintf(stderr, "bench_growth: %ld round trips did not reach a size\n", failures);
    return phase;
}

} // namespace

namespace {

// bench/bare_player --cycles over the same clips, with the engine options the
// player uses, so that both draw through the same video output: its "warm"
// and "end" lines.
Phase runBare(const Arguments& arguments) {
    Phase phase{"bare libvlc open-play-stop", {}, {}};
    std::string command = QUORVID_BARE_PLAYER;
    for (const char* option : VlcPlayer::videoOutputOptions())
        command += std::string(" --option ") + option;
    command += " --cycles " + std::to_string(arguments.cycles);
    for (const std::string& clip : arguments.clips)
        command += " '" + clip + "'";
    FILE* bare = popen(command.c_str(), "r");
    char line[256];
    while (bare != nullptr && std::fgets(line, sizeof line, bare) != nullptr) {
        char label[16] = "";
        ProcessUsage usage;
        if (std::sscanf(line, "%15s %ld %ld %ld", label, &usage.rssKib, &usage.descriptors,
                        &usage.threads) != 4)
            continue;
        (std::strcmp(label, "warm") == 0 ? phase.warm : phase.end) = usage;
    }
    if (bare != nullptr)
        pclose(bare);
    return phase;
}

void printFigure(const char* name, long warm, long end) {
    if (warm < 0 || end < 0)
        std::printf("  %-14s %10s %10s %10s\n", name, "-", "-", "-");
    else
        std::printf("  %-14s %10ld %10ld %+10ld\n", name, warm, end, end - warm);
}

void printPhase(const Phase& phase) {
    std::printf("%s\n  %-14s %10s %10s %10s\n", phase.name, "figure", "warm", "end", "growth");
    printFigure("rss KiB", phase.warm.rssKib, phase.end.rssKib);
    printFigure("descriptors", phase.warm.descriptors, phase.end.descriptors);
    printFigure("threads", phase.warm.threads, phase.end.threads);
    printFigure("X clients", phase.warm.xClients, phase.end.xClients);
    printFigure("X resources", phase.warm.xResources, phase.end.xResources);
    printFigure("X shm segments", phase.warm.xShmSegments, phase.end.xShmSegments);
}

// The exact figures of a phase of the player did not grow.
bool heldSteady(const Phase& phase) {
    const ProcessUsage& a = phase.warm;
    const ProcessUsage& b = phase.end;
    return b.descriptors <= a.descriptors && b.threads <= a.threads && b.xClients <= a.xClients &&
           b.xResources <= a.xResources;
}

} // namespace

int main(int argc, char** argv) {
    Arguments arguments;
    if (!parse(argc, argv, &arguments)) {
        std::fprintf(stderr, "usage: bench_growth [--cycles n>=10] [--round-trips n>=10] "
                             "[--check] <clip>...\n");
        return 2;
    }
    ShellSession shell;
    Display* display = XOpenDisplay(nullptr);
    if (!shell.ok() || display == nullptr) {
        std::fprintf(stderr, "bench_growth: the shell did not start\n");
        return 1;
    }
    // A box would hold the cycles in its own loop.
    shell.answerEveryBox();
    const Phase cycles = runCycles(shell, display, arguments);
    const Phase trips = runRoundTrips(shell, display, arguments);
    printPhase(cycles);
    printPhase(trips);
    // The check reads only the player's exact figures: the baseline is for
    // memory.
    if (!arguments.check) {
        const Phase bare = runBare(arguments);
        printPhase(bare);
        std::printf("rss growth, player minus bare libvlc: %+ld KiB\n",
                    (cycles.end.rssKib - cycles.warm.rssKib) -
                        (bare.end.rssKib - bare.warm.rssKib));
    }
    XCloseDisplay(display);
    const bool steady = heldSteady(cycles) && heldSteady(trips);
    if (arguments.check && !steady)
        std::printf("descriptors, threads or X resources grew\n");
    return arguments.check && !steady ? 1 : 0;
}
