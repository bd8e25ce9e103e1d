// Plays each file of a list through the real shell: loaded as a drop loads
// it, played for a few seconds, stopped, and the main window asked whether it
// still answers. One line per file on standard output:
//
//   begin <index> <path>
//   now <index> <path>    (when the player went on to another file)
//   end <index> <loaded|refused> state=<s> boxes=<n> answers=<yes|no>
//
// A file that takes longer than the watchdog's bound prints "hang <index>",
// the threads' stacks (through gdb, when present) and ends the process with
// status 124, so that scripts/fuzz-media can go on after it.
//
//   fuzz_driver [--seconds <s>] [--from <index>] <list file>
#include "platform/text.h"
#include "tests/fuzz/Watchdog.h"
#include "tests/support/ShellSession.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Arguments {
    double seconds = 3;
    std::size_t from = 0;
    std::string list;
};

bool parse(int argc, char** argv, Arguments* arguments) {
    int i = 1;
    for (; i + 1 < argc && std::strncmp(argv[i], "--", 2) == 0; i += 2) {
        if (std::strcmp(argv[i], "--seconds") == 0)
            arguments->seconds = std::atof(argv[i + 1]);
        else if (std::strcmp(argv[i], "--from") == 0)
            arguments->from = std::strtoul(argv[i + 1], nullptr, 10);
        else
            return false;
    }
    if (i + 1 != argc || arguments->seconds <= 0)
        return false;
    arguments->list = argv[i];
    return true;
}

std::vector<std::string> readList(const std::string& file) {
    std::vector<std::string> paths;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            paths.push_back(line);
    return paths;
}

bool finishedPlaying(int state) {
    return state == 6 || state == 7; // Ended, Error
}

// Plays one file and reports how it went.
void playOne(ShellSession& shell, std::size_t index, const std::string& path, double seconds) {
    std::printf("begin %zu %s\n", index, path.c_str());
    std::fflush(stdout);
    const int boxesBefore = shell.boxesAnswered();
    const bool loaded = shell.load(fromUtf8(path));
    // The play logic may go on to the next file of the folder by itself; a
    // crash then belongs to that one.
    std::string current = path;
    const auto finished = [&] {
        if (shell.currentPath() != current) {
            current = shell.currentPath();
            std::printf("now %zu %s\n", index, current.c_str());
            std::fflush(stdout);
        }
        return finishedPlaying(shell.playerState());
    };
    if (loaded)
        shell.pumpUntil(finished, static_cast<int>(seconds * 1000));
    const int state = shell.playerState();
    shell.stop();
    // A box the stop may have raised is answered before the window is asked.
    shell.pumpUntil([&] { return shell.answers(); }, 2000);
    std::printf("end %zu %s state=%d boxes=%d answers=%s\n", index, loaded ? "loaded" : "refused",
                state, shell.boxesAnswered() - boxesBefore, shell.answers() ? "yes" : "no");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    Arguments arguments;
    if (!parse(argc, argv, &arguments)) {
        std::fprintf(stderr, "usage: fuzz_driver [--seconds <s>] [--from <index>] <list file>\n");
        return 2;
    }
    const std::vector<std::string> paths = readList(arguments.list);
    ShellSession shell;
    if (!shell.ok()) {
        std::fprintf(stderr, "fuzz_driver: the shell did not start\n");
        return 1;
    }
    // A damaged file is refused with a box; the next file must not wait for it.
    shell.answerEveryBox();
    Watchdog watchdog(10);
    for (std::size_t i = arguments.from; i < paths.size(); ++i) {
        watchdog.arm(i);
        playOne(shell, i, paths[i], arguments.seconds);
    }
    watchdog.disarm();
    std::printf("finished\n");
    std::fflush(stdout);
    return 0;
}
