// The real shell started in this process for each test: the main window with
// its play logic, video window and control bar, shown with the first layout
// done, and closed through its close sequence afterwards.
#pragma once

// gtest first, then the program's headers: X11 defines macros (None, Bool,
// Status) that clash with their names.
// clang-format off
#include "tests/support/ShellFixture.h"
#include "platform/window_state.h"
#include "res/ResourceIds.h"
#include "tests/support/Clips.h"
#include "tests/support/ScratchFolder.h"
#include "ui/PlayWnd.h"
#include "ui/controlbar/PlayBar.h"
#include "platform/window_state/WindowState.h"
#include "tests/platform/WindowTestSupport.h"
// clang-format on

#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

inline bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

inline std::ostream& operator<<(std::ostream& out, const RECT& r) {
    return out << "(" << r.left << ", " << r.top << ")-(" << r.right << ", " << r.bottom << ")";
}

inline bool operator==(const SIZE& a, const SIZE& b) {
    return a.cx == b.cx && a.cy == b.cy;
}

inline std::ostream& operator<<(std::ostream& out, const SIZE& s) {
    return out << s.cx << " x " << s.cy;
}

class ShellTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        if (HasFatalFailure())
            return;
        managed = wstate::windowManagerRunning(x11Display());
        ASSERT_TRUE(pumpUntil([] { return isViewable(appGlobals.mainWindow); }));
    }

    static HWND mainWindow() { return appGlobals.mainWindow; }
    static HWND videoArea() { return appGlobals.playWnd->areaWindow(); }
    static HWND barWindow() { return appGlobals.playBar->window(); }

    static void command(WORD id) { SendMessageW(mainWindow(), WM_COMMAND, id, 0); }

    static SIZE clientSize(HWND window) {
        RECT client{};
        GetClientRect(window, &client);
        return {client.right - client.left, client.bottom - client.top};
    }
    static RECT windowRect(HWND window) {
        RECT rect{};
        GetWindowRect(window, &rect);
        return rect;
    }
    // A child's rectangle in the main window's client coordinates.
    static RECT placeOf(HWND child) {
        RECT rect = windowRect(child);
        MapWindowPoints(nullptr, mainWindow(), reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    }
    static RECT screenRect() {
        return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    }
    static bool hasFrame() {
        return (GetWindowLongW(mainWindow(), GWL_STYLE) & (WS_CAPTION | WS_THICKFRAME)) != 0;
    }

    // A copy of a generated clip under another name in the scratch folder.
    std::u16string clipCopy(const std::string& clip, const std::string& name) {
        std::ifstream in(clips::path(clip), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        media.writeFile(name, bytes.str());
        return media.wideAt(name);
    }

    static bool playing() { return logic().playerState() == 3; }

    bool managed = false;
    ScratchFolder media;
};
