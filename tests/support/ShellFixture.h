// The real shell started in the test process: the main window with its play
// logic, video window and control bar, and a loop that translates the
// accelerators as the program's own loop does. The settings store lives in a
// scratch folder, so that no test touches the user's.
#pragma once

// gtest first: X11 defines macros (None, Bool) that clash with its names.
// clang-format off
#include <gtest/gtest.h>
// clang-format on

#include "app/AppGlobals.h"
#include "app/MainWindow.h"
#include "app/Shell.h"
#include "app/WindowLayout.h"
#include "platform/accelerators.h"
#include "platform/dragdrop.h"
#include "platform/messages.h"
#include "platform/resources.h"
#include "platform/window.h"
#include "playback/PlayLogic.h"
#include "res/ResourceIds.h"
#include "tests/support/ScratchFolder.h"

#include <chrono>
#include <cstdlib>
#include <functional>

class ShellFixture : public testing::Test {
protected:
    void SetUp() override {
        setenv("XDG_CONFIG_HOME", settingsFolder.path().c_str(), 1);
        ASSERT_TRUE(openDisplay());
        startImaging();
        appGlobals = AppGlobals{};
        resetFirstLayout();
        registerMainWindowClass(module());
        ASSERT_TRUE(initInstance(module(), SW_SHOWNORMAL));
        DragAcceptFiles(appGlobals.mainWindow, TRUE);
        accelerators = LoadAcceleratorsW(module(), MAKEINTRESOURCEW(resid::kAccelerators));
    }

    // The close sequence without the advertising call, then the quit it
    // posts, then the clean-up after the loop.
    void TearDown() override {
        if (IsWindow(appGlobals.mainWindow)) {
            if (appGlobals.playLogic != nullptr)
                appGlobals.playLogic->stop();
            destroyPlayerWindows();
            DestroyWindow(appGlobals.mainWindow);
        }
        MSG quit;
        while (PeekMessageW(&quit, nullptr, 0, 0, PM_REMOVE)) {
        }
        exitInstance();
    }

    static HINSTANCE module() { return GetModuleHandleW(nullptr); }
    static PlayLogic& logic() { return *appGlobals.playLogic; }
    static int state() { return logic().playerState(); }

    // Runs the loop, accelerators included, until done() holds or the time
    // is up; a timer keeps it waking to ask.
    bool pumpUntil(const std::function<bool()>& done, int milliseconds = 10000) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        Pump pump{done, deadline, accelerators};
        const UINT_PTR timer = SetTimer(nullptr, 0, 20, nullptr);
        runNestedLoopWith(&Pump::finished, &pump, -1, &Pump::translate);
        KillTimer(nullptr, timer);
        return done();
    }

    void pumpFor(int milliseconds) {
        const auto until =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        pumpUntil([&] { return std::chrono::steady_clock::now() > until; }, milliseconds + 1000);
    }

    HACCEL accelerators = nullptr;
    ScratchFolder settingsFolder;

private:
    struct Pump {
        const std::function<bool()>& done;
        std::chrono::steady_clock::time_point deadline;
        HACCEL accelerators;

        static bool finished(void* context) {
            auto* pump = static_cast<Pump*>(context);
            return pump->done() || std::chrono::steady_clock::now() > pump->deadline;
        }
        static bool translate(MSG* message, void* context) {
            auto* pump = static_cast<Pump*>(context);
            return TranslateAcceleratorW(appGlobals.mainWindow, pump->accelerators, message) != 0;
        }
    };
};
