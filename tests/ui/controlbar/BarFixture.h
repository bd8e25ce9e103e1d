// The control bar in a real top-level window on the test display: made and
// laid out for each test, torn down after it, with the helpers the bar tests
// share (pixels, pointer positions, a loop that waits with a deadline).
#pragma once

// gtest and the program's headers before X11's, whose macros (Status, None)
// clash with their names.
// clang-format off
#include <gtest/gtest.h>
#include "app/AppGlobals.h"
#include "platform/commctrl.h"
#include "platform/dialogs.h"
#include "platform/resources.h"
#include "playback/PlayLogic.h"
#include "res/ResourceIds.h"
#include "tests/support/Clips.h"
#include "tests/support/PlainWindow.h"
#include "tests/support/ScratchFolder.h"
#include "ui/controlbar/PlayBar.h"
#include "tests/platform/controls/ControlTestSupport.h"
// clang-format on

#include <chrono>
#include <filesystem>
#include <memory>

class BarTest : public testing::Test {
protected:
    static constexpr int kParentX = 100;
    static constexpr int kParentY = 100;
    static constexpr int kBarTop = 200; // in the parent

    void SetUp() override { makeBar(672); }
    void TearDown() override {
        delete appGlobals.playLogic;
        appGlobals.playLogic = nullptr;
        if (bar != nullptr) {
            bar->destroyWindows();
            PlayBar::release();
        }
        DestroyWindow(parent);
        appGlobals = AppGlobals{};
    }

    void makeBar(int width) {
        ASSERT_NE(x11Display(), nullptr);
        appGlobals.hInstance = GetModuleHandleW(nullptr);
        // The shell's start-up registers the tooltip class.
        const INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
        ASSERT_TRUE(InitCommonControlsEx(&init));
        parent = createPlainWindow(WS_POPUP | WS_VISIBLE, kParentX, kParentY, width, 300);
        ASSERT_NE(parent, nullptr);
        appGlobals.mainWindow = parent;
        bar = PlayBar::instance();
        appGlobals.playBar = bar;
        ASSERT_TRUE(bar->create(appGlobals.hInstance, parent));
        ASSERT_TRUE(bar->initControls());
        resize(width);
        ASSERT_TRUE(pumpUntil([&] { return isViewable(bar->window()); }));
    }

    void resize(int width) {
        MoveWindow(parent, kParentX, kParentY, width, 300, TRUE);
        MoveWindow(bar->window(), 0, kBarTop, width, bar->barHeight(), TRUE);
        pumpFor(100);
    }

    PlayLogic& logic() {
        if (appGlobals.playLogic == nullptr)
            appGlobals.playLogic = new PlayLogic();
        return *appGlobals.playLogic;
    }

    // Opens and plays the file with its video in a small window of its own,
    // away from the bar; waits until it plays.
    void play(const std::u16string& path) {
        ASSERT_TRUE(logic().openFile(path));
        video = createPlainWindow(WS_CHILD | WS_VISIBLE, 0, 0, 160, 120, parent);
        logic().player()->setWindow(video);
        logic().play();
        ASSERT_TRUE(pumpUntil([&] { return logic().playerState() == kStatePlaying; }));
    }

    // The control's rectangle in bar client coordinates.
    RECT rectOf(int id) const {
        RECT rect{};
        GetWindowRect(GetDlgItem(bar->window(), id), &rect);
        MapWindowPoints(nullptr, bar->window(), reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    }

    POINT onScreen(int x, int y) const {
        POINT point{x, y};
        ClientToScreen(bar->window(), &point);
        return point;
    }

    void pointerAt(int barX, int barY) {
        const POINT at = onScreen(barX, barY);
        input.moveTo(at.x, at.y);
    }

    // Pumps, calling tick every period, until done holds or the deadline.
    bool waitWithTicks(const std::function<bool()>& done, int deadlineMs,
                       const std::function<void()>& tick, int periodMs = 260) {
        using Clock = std::chrono::steady_clock;
        const auto deadline = Clock::now() + std::chrono::milliseconds(deadlineMs);
        auto next = Clock::now();
        const UINT_PTR timer = SetTimer(nullptr, 0, 20, nullptr);
        runNestedLoop([&] {
            if (Clock::now() >= next) {
                tick();
                next += std::chrono::milliseconds(periodMs);
            }
            return done() || Clock::now() > deadline;
        });
        KillTimer(nullptr, timer);
        return done();
    }

    HWND parent = nullptr;
    HWND video = nullptr;
    PlayBar* bar = nullptr;
    FakeInput input;
};

// A folder holding copies of the named clips.
inline void copyClips(const ScratchFolder& folder, std::initializer_list<std::string> names) {
    for (const std::string& name : names)
        std::filesystem::copy_file(clips::path(name), folder.at(name));
}
