// The long run: the built program driven by random real input for a set
// time, on the display in DISPLAY.
//
//   soak_driver SECONDS SEED [LOG_DIR]
//
// Runs of at most kRunLength follow one another until SECONDS are spent;
// each ends with a probe and a clean close. Prints what was done and every
// fault; exits 0 when there was none, 1 otherwise, 2 on bad use.
#include "tests/soak/SoakSession.h"
#include "tests/support/Clips.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using namespace std::chrono_literals;

// Long enough for a run to reach many states, short enough that a long soak
// starts and ends the program several times (the leak check runs at exit).
constexpr std::chrono::seconds kRunLength = 150s;

SoakPaths pathsIn(const ScratchFolder& scratch) {
    SoakPaths paths;
    paths.program = QUORVID_PROGRAM;
    paths.dragSource = XDND_DRAG_SOURCE;
    paths.environment = {"XDG_CONFIG_HOME=" + scratch.at("config")};
    // The first is the clip every run starts on and the path typed into the
    // chooser: lower case only.
    for (const std::string& name :
         {clips::kSixSeconds, clips::kTwoSeconds, clips::kTenSeconds, clips::kVideoOnly,
          clips::kAudioOnly, clips::kNonAscii, clips::kNotUtf8})
        paths.goodFiles.push_back(clips::path(name));
    for (const std::string& name : {clips::kEmpty, clips::kRandom, clips::kTruncated})
        paths.badFiles.push_back(clips::path(name));
    scratch.writeFile("notes.divx", "not a clip\n");
    paths.badFiles.push_back(scratch.at("notes.divx"));
    return paths;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: soak_driver SECONDS SEED [LOG_DIR]\n", stderr);
        return 2;
    }
    if (!SoakInput().connected()) {
        std::fputs("soak_driver: no X display (is DISPLAY set?)\n", stderr);
        return 2;
    }
    const std::chrono::seconds total(std::max(1L, std::atol(argv[1])));
    const unsigned long seed = std::strtoul(argv[2], nullptr, 10);
    ScratchFolder scratch;
    SoakSessionSetup setup{pathsIn(scratch), ADS_GATE_DIR, REAL_LIBADS, argc > 3 ? argv[3] : ""};
    std::mt19937 random(static_cast<std::mt19937::result_type>(seed));
    SoakTally tally;
    std::printf("soak: %lld s, seed %lu\n", static_cast<long long>(total.count()), seed);
    std::fflush(stdout);
    int number = 0;
    for (auto left = total; left.count() > 0; left -= kRunLength)
        SoakSession(setup, random, tally).run(std::min(left, kRunLength), ++number);
    tally.print(total);
    return tally.failed() ? 1 : 0;
}
