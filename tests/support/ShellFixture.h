// The real shell started in the test process for each test (ShellSession),
// closed through its close sequence afterwards.
#pragma once

// gtest first: X11 defines macros (None, Bool) that clash with its names.
// clang-format off
#include <gtest/gtest.h>
// clang-format on

#include "app/AppGlobals.h"
#include "platform/resources.h"
#include "playback/PlayLogic.h"
#include "tests/support/ShellSession.h"

#include <chrono>
#include <functional>
#include <optional>

class ShellFixture : public testing::Test {
protected:
    void SetUp() override {
        shell.emplace();
        ASSERT_TRUE(shell->ok());
    }

    void TearDown() override { shell.reset(); }

    static HINSTANCE module() { return GetModuleHandleW(nullptr); }
    static PlayLogic& logic() { return *appGlobals.playLogic; }
    static int state() { return logic().playerState(); }

    // Runs the loop, accelerators included, until done() holds or the time
    // is up.
    bool pumpUntil(const std::function<bool()>& done, int milliseconds = 10000) {
        return shell->pumpUntil(done, milliseconds);
    }

    void pumpFor(int milliseconds) {
        const auto until =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        pumpUntil([&] { return std::chrono::steady_clock::now() > until; }, milliseconds + 1000);
    }

    std::optional<ShellSession> shell;
};
