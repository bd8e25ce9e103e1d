// Plain X11 top-level and child windows on the layer's own display
// connection, for the window-state tests, and whether a window manager runs.
#pragma once

// clang-format off
#include <gtest/gtest.h> // before X11, whose None and Bool macros clash with it
// clang-format on

#include "platform/window_state.h"
#include "platform/window_state/WindowState.h"
#include "tests/support/PlainWindow.h"

#include <X11/Xlib.h>
#include <vector>

class WindowStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        display = x11Display();
        ASSERT_NE(display, nullptr) << "run the tests through scripts/test";
        managed = wstate::windowManagerRunning(display);
    }

    void TearDown() override {
        for (HWND window : programWindows)
            DestroyWindow(window);
        for (auto it = windows.rbegin(); it != windows.rend(); ++it)
            XDestroyWindow(display, *it);
        XSync(display, False);
    }

    HWND makeWindow(int x, int y, int width, int height, HWND parent = nullptr) {
        const Window parentId =
            parent != nullptr ? xidFromHwnd(parent) : DefaultRootWindow(display);
        const Window id = XCreateSimpleWindow(display, parentId, x, y, static_cast<unsigned>(width),
                                              static_cast<unsigned>(height), 0, 0, 0);
        windows.push_back(id);
        XSync(display, False);
        return hwndFromXid(id);
    }

    // A hidden top-level window of the program, with a caption and frame: the
    // layer keeps placement and icons for its own windows only.
    HWND makeProgramWindow(int x, int y, int width, int height) {
        const HWND window = createPlainWindow(WS_OVERLAPPEDWINDOW, x, y, width, height);
        EXPECT_NE(window, nullptr);
        programWindows.push_back(window);
        return window;
    }

    // A window id that is certainly dead.
    HWND deadWindow() {
        const Window id =
            XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
        XDestroyWindow(display, id);
        XSync(display, False);
        return hwndFromXid(id);
    }

    static RECT rectOf(HWND window) {
        RECT rect{-1, -1, -1, -1};
        EXPECT_TRUE(GetWindowRect(window, &rect));
        return rect;
    }

    bool viewable(HWND window) {
        XWindowAttributes attributes{};
        return XGetWindowAttributes(display, xidFromHwnd(window), &attributes) &&
               attributes.map_state == IsViewable;
    }

    Display* display = nullptr;
    bool managed = false;
    std::vector<Window> windows;
    std::vector<HWND> programWindows;
};

inline bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

inline std::ostream& operator<<(std::ostream& out, const RECT& r) {
    return out << "(" << r.left << ", " << r.top << ")-(" << r.right << ", " << r.bottom << ")";
}
