// The actions that come from outside the program's windows: drops from
// another client, second starts handing a file over, close requests, and the
// answers to the program's dialogs, the chooser and popups.
#include "tests/soak/SoakActions.h"
#include "tests/support/ChildProcess.h"

#include <X11/keysym.h>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A second start goes once it has handed its file over: well within this on
// a busy machine under the sanitizers.
constexpr auto kHandOffLimit = 45s;

// Starts the drag source on window with paths, output discarded; its exit
// code, or -1 when it could not start or did not end in time (it is killed
// then).
int runDragSource(const std::string& dragSource, Window window,
                  const std::vector<std::string>& paths) {
    std::vector<std::string> argv{dragSource, std::to_string(window)};
    argv.insert(argv.end(), paths.begin(), paths.end());
    ChildOptions options;
    options.outputFile = "/dev/null";
    ChildProcess source(argv, options);
    return source.started() ? source.waitForExit(30s).value_or(-1) : -1;
}

} // namespace

struct SoakActions::HandOff {
    std::unique_ptr<ProgramProcess> process;
    Clock::time_point started;
};

SoakActions::SoakActions(ProgramProcess& program, Window mainWindow, const SoakPaths& paths,
                         std::mt19937& random, SoakTally& tally)
    : program_(program), window_(mainWindow), paths_(paths), random_(random), tally_(tally) {}

SoakActions::~SoakActions() = default;

const std::string& SoakActions::anyFile() {
    const bool bad = pick(0, 3) == 0 && !paths_.badFiles.empty();
    const std::vector<std::string>& files = bad ? paths_.badFiles : paths_.goodFiles;
    return files[static_cast<std::size_t>(pick(0, int(files.size()) - 1))];
}

// One file most times, a few at once now and then.
void SoakActions::drop() {
    std::vector<std::string> files{anyFile()};
    if (pick(0, 4) == 0)
        files.push_back(anyFile());
    const int status = runDragSource(paths_.dragSource, window_, files);
    tally_.count("drop");
    tally_.count("drop answer " + std::to_string(status));
}

void SoakActions::startHandOff() {
    if (handOffs_.size() >= 2)
        return;
    auto handOff = std::make_unique<HandOff>();
    handOff->process = std::make_unique<ProgramProcess>(
        paths_.program, std::vector<std::string>{anyFile()}, paths_.environment);
    handOff->started = Clock::now();
    if (!handOff->process->started()) {
        tally_.fault("a second start could not be started");
        return;
    }
    handOffs_.push_back(std::move(handOff));
    tally_.count("hand-off start");
}

void SoakActions::reapHandOffs(bool wait) {
    for (auto it = handOffs_.begin(); it != handOffs_.end();) {
        ProgramProcess& process = *(*it)->process;
        const auto left = kHandOffLimit - (Clock::now() - (*it)->started);
        if (wait)
            process.waitForExit(std::chrono::duration_cast<std::chrono::milliseconds>(
                std::max(left, Clock::duration::zero())));
        const bool late = Clock::now() - (*it)->started > kHandOffLimit;
        if (process.running() && !late) {
            ++it;
            continue;
        }
        const std::optional<int> code = process.running() ? std::nullopt : process.waitForExit(0ms);
        if (code != 0)
            tally_.fault("a second start did not hand its file over and exit 0 (exit " +
                         (code ? std::to_string(*code) : std::string("none")) + ")");
        else
            tally_.count("hand-off done");
        handOffErrors_ += process.errorOutput();
        it = handOffs_.erase(it);
    }
}

void SoakActions::finishHandOffs() {
    reapHandOffs(true);
}

// The manager's close request; the advertising stand-in vetoes it.
void SoakActions::requestClose() {
    program_.requestClose(window_);
    tally_.count("close request");
}

// The error box and the About box go with Escape or Return, the chooser with
// Escape or a clip's path typed in, a popup left open with Escape.
bool SoakActions::answerDialogs() {
    bool answered = false;
    for (const Window dialog : program_.ownedWindows()) {
        input_.focus(dialog);
        const bool escape = pick(0, 1) == 0;
        input_.key(escape ? XK_Escape : XK_Return);
        tally_.count(escape ? "dialog Escape" : "dialog Return");
        answered = true;
    }
    if (const Window chooser = input_.topLevelNamed("Select File")) {
        input_.focus(chooser);
        const std::string& path = paths_.goodFiles.front();
        const bool typePath =
            pick(0, 3) == 0 &&
            path.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789/.-_") == std::string::npos;
        if (typePath) {
            input_.type(path);
            input_.key(XK_Return);
        } else {
            input_.key(XK_Escape);
        }
        tally_.count(typePath ? "chooser path" : "chooser Escape");
        answered = true;
    }
    return answered;
}
