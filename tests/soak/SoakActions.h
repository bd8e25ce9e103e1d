// The random actions of a long run, each done as a user or a desktop does
// it: accelerator keys, clicks and drags on the control bar, the context
// menu, full screen and back, resizes, files dropped through XDND, second
// starts handing a file over, close requests, and answers to the dialogs the
// program shows. Driver thread only.
#pragma once

#include "tests/app/ProgramProcess.h"
#include "tests/soak/SoakInput.h"
#include "tests/soak/SoakTally.h"

#include <memory>
#include <random>
#include <string>
#include <vector>

// What the actions need from outside the program.
struct SoakPaths {
    std::string program;
    std::string dragSource;
    // Environment entries every instance shares (the settings folder).
    std::vector<std::string> environment;
    std::vector<std::string> goodFiles;
    std::vector<std::string> badFiles;
};

class SoakActions {
public:
    SoakActions(ProgramProcess& program, Window mainWindow, const SoakPaths& paths,
                std::mt19937& random, SoakTally& tally);
    ~SoakActions();
    SoakActions(const SoakActions&) = delete;
    SoakActions& operator=(const SoakActions&) = delete;

    // One action chosen at random, dialogs answered first.
    void step();
    // Answers the dialogs, the chooser and the popups that are up; true when
    // there was one.
    bool answerDialogs();
    // Waits for the second starts still running; each must exit 0 having
    // handed its file over.
    void finishHandOffs();
    // Every second start's standard error, for the sanitizer reports.
    std::string handOffErrors() const { return handOffErrors_; }

private:
    struct HandOff;

    void pressAccelerator();
    void useBar();
    void contextMenu();
    void fullScreenAndBack();
    void resize();
    void drop();
    void startHandOff();
    void requestClose();
    void clickVideo();
    void reapHandOffs(bool wait);

    Window bar();
    RootRect videoArea();
    int pick(int low, int high);
    const std::string& anyFile();
    bool coversScreen();

    ProgramProcess& program_;
    Window window_;
    const SoakPaths& paths_;
    std::mt19937& random_;
    SoakTally& tally_;
    SoakInput input_;
    std::vector<std::unique_ptr<HandOff>> handOffs_;
    std::string handOffErrors_;
};
