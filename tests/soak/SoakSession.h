// One run of the program under the long run's actions: started on a clip
// with closes vetoed, driven at random until its time is up, then probed,
// let close, and required to exit 0 with nothing from the sanitizers on its
// standard error or on any second start's. Driver thread only.
#pragma once

#include "tests/soak/SoakActions.h"
#include "tests/soak/SoakTally.h"
#include "tests/soak/SoakWatch.h"

#include <chrono>
#include <random>
#include <string>

struct SoakSessionSetup {
    SoakPaths paths;
    // The folder of the advertising stand-in that vetoes closes while the
    // gate file exists, and the real library it hands them to after.
    std::string adsGateDir;
    std::string realAds;
    // Where a run's standard error is kept when the run has a fault; empty
    // for nowhere.
    std::string logDir;
};

class SoakSession {
public:
    SoakSession(const SoakSessionSetup& setup, std::mt19937& random, SoakTally& tally);

    // Runs one program for length; the faults go to the tally.
    void run(std::chrono::seconds length, int number);

private:
    std::vector<std::string> environment(const std::string& gate, const std::string& log) const;
    void drive(ProgramProcess& program, Window window, std::chrono::seconds length,
               const std::string& gate);
    void closeCleanly(ProgramProcess& program, Window window, SoakActions& actions,
                      SoakWatch& watch, const std::string& gate);
    void scan(const std::string& errors, const std::string& who, int number);
    void keep(const std::string& errors, const std::string& who, int number);

    const SoakSessionSetup& setup_;
    std::mt19937& random_;
    SoakTally& tally_;
    int number_ = 0;
};
