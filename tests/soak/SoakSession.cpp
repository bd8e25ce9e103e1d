#include "tests/soak/SoakSession.h"

#include "tests/soak/SanitizerReports.h"
#include "tests/soak/SoakWatch.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

long linesOf(const std::string& file, const std::string& text) {
    std::ifstream in(file);
    long count = 0;
    for (std::string line; std::getline(in, line);)
        count += line == text ? 1 : 0;
    return count;
}

} // namespace

SoakSession::SoakSession(const SoakSessionSetup& setup, std::mt19937& random, SoakTally& tally)
    : setup_(setup), random_(random), tally_(tally) {}

std::vector<std::string> SoakSession::environment(const std::string& gate,
                                                  const std::string& log) const {
    std::vector<std::string> entries = setup_.paths.environment;
    const char* current = std::getenv("LD_LIBRARY_PATH");
    entries.push_back("LD_LIBRARY_PATH=" + setup_.adsGateDir + ":" +
                      (current != nullptr ? current : ""));
    entries.push_back("SOAK_ADS_GATE=" + gate);
    entries.push_back("SOAK_ADS_LOG=" + log);
    entries.push_back("SOAK_REAL_LIBADS=" + setup_.realAds);
    return entries;
}

void SoakSession::run(std::chrono::seconds length, int number) {
    const std::size_t faultsBefore = tally_.faultCount();
    ScratchFolder scratch;
    const std::string gate = scratch.at("refuse-closes");
    const std::string log = scratch.at("ads.log");
    scratch.writeFile("refuse-closes");
    ProgramProcess program(setup_.paths.program, {setup_.paths.goodFiles.front()},
                           environment(gate, log));
    const Window window = program.waitForMainWindow(90s);
    if (window == kNoWindow) {
        tally_.fault("run " + std::to_string(number) + ": no main window");
        scan(program.errorOutput(), "the program", number);
        keep(program.errorOutput(), "program", number);
        return;
    }
    tally_.count("program start");
    std::printf("soak: run %d: program pid %d, window 0x%lx\n", number,
                static_cast<int>(program.pid()), window);
    std::fflush(stdout);
    number_ = number;
    drive(program, window, length, gate);
    tally_.count("close vetoed", linesOf(log, "refused"));
    tally_.count("close let through by libads", linesOf(log, "real 0"));
    if (linesOf(log, "no real library") > 0)
        tally_.fault("the advertising stand-in could not load the real library");
    scan(program.errorOutput(), "the program", number);
    if (tally_.faultCount() > faultsBefore)
        keep(program.errorOutput(), "program", number);
}

void SoakSession::drive(ProgramProcess& program, Window window, std::chrono::seconds length,
                        const std::string& gate) {
    SoakWatch watch(window, tally_);
    SoakActions actions(program, window, setup_.paths, random_, tally_);
    const auto end = Clock::now() + length;
    std::uniform_int_distribution<int> pause(10, 150);
    while (Clock::now() < end && program.running()) {
        actions.step();
        watch.check();
        // Pacing between actions, not a wait for anything: a user's pace
        // varies, and so does what the program is in the middle of.
        std::this_thread::sleep_for(std::chrono::milliseconds(pause(random_)));
    }
    actions.finishHandOffs();
    scan(actions.handOffErrors(), "a second start", number_);
    if (!program.running()) {
        tally_.fault("the program ended during the run (exit " +
                     std::to_string(program.waitForExit(0ms).value_or(-1)) + ")");
        return;
    }
    closeCleanly(program, window, actions, watch, gate);
}

// The dialogs answered, the window must answer a probe; then, with the gate
// open, one close request ends the program with 0.
void SoakSession::closeCleanly(ProgramProcess& program, Window window, SoakActions& actions,
                               SoakWatch& watch, const std::string& gate) {
    pollUntil([&] { return !actions.answerDialogs(); }, 20s);
    bool answered = false;
    for (int attempt = 0; attempt < 3 && !answered; ++attempt)
        answered = watch.probe() || (actions.answerDialogs(), false);
    if (!answered)
        tally_.fault("the main window did not answer the probe at the end");
    unlink(gate.c_str());
    program.requestClose(window);
    std::optional<int> code = program.waitForExit(30s);
    // A dialog opened by the last actions holds the close back until it is
    // answered, as it would for a user.
    for (int attempt = 0; attempt < 3 && !code; ++attempt) {
        actions.answerDialogs();
        program.requestClose(window);
        code = program.waitForExit(30s);
    }
    if (code != 0)
        tally_.fault("the clean close did not end the program with 0 (exit " +
                     (code ? std::to_string(*code) : std::string("none: still running")) + ")");
    else
        tally_.count("clean close");
}

void SoakSession::scan(const std::string& errors, const std::string& who, int number) {
    const std::vector<std::string> reports = sanitizerReports(errors);
    for (const std::string& report : reports)
        tally_.fault(who + ": " + report);
    if (!reports.empty() && who != "the program")
        keep(errors, "second-starts", number);
}

// A run with a fault keeps what its programs wrote, for the stacks.
void SoakSession::keep(const std::string& errors, const std::string& who, int number) {
    if (setup_.logDir.empty())
        return;
    const std::string path =
        setup_.logDir + "/run-" + std::to_string(number) + "-" + who + ".stderr";
    std::ofstream(path, std::ios::app) << errors;
    std::fprintf(stderr, "soak: standard error kept in %s\n", path.c_str());
}
