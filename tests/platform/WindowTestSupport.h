// Shared by the window, message, input and paint tests: a window class whose
// procedure records what it gets, a bounded message pump, and real input
// through XTEST on a connection of its own.
#pragma once

// gtest first: X11 defines macros (None, Bool) that clash with its names.
// clang-format off
#include <gtest/gtest.h>
// clang-format on

#include "platform/core/X11Connection.h"
#include "platform/input.h"
#include "platform/messages.h"
#include "platform/window.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <chrono>
#include <functional>
#include <vector>

// gtest's parameterised tests name a type None.
#undef None

struct Received {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

inline std::vector<Received>& received() {
    static std::vector<Received> log;
    return log;
}

// Procedures may add their own answers; everything is logged first.
inline std::function<LRESULT(HWND, UINT, WPARAM, LPARAM, bool*)>& extraHandling() {
    static std::function<LRESULT(HWND, UINT, WPARAM, LPARAM, bool*)> handler;
    return handler;
}

inline LRESULT recordingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    received().push_back({window, message, wParam, lParam});
    if (extraHandling()) {
        bool handled = false;
        const LRESULT result = extraHandling()(window, message, wParam, lParam, &handled);
        if (handled)
            return result;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

inline void registerRecordingClass(LPCWSTR name, UINT style = 0) {
    WNDCLASSEXW info{};
    info.cbSize = sizeof info;
    info.style = style;
    info.lpfnWndProc = recordingProcedure;
    info.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    info.lpszClassName = name;
    RegisterClassExW(&info);
}

// Runs the loop until done() holds or five seconds pass; a thread timer keeps
// it waking to look at done().
inline bool pumpUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, nullptr);
    const bool ok =
        runNestedLoop([&] { return done() || std::chrono::steady_clock::now() > deadline; });
    KillTimer(nullptr, timer);
    return ok && done();
}

inline void pumpFor(int milliseconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    pumpUntil([&] { return std::chrono::steady_clock::now() > until; });
}

inline bool wasReceived(HWND window, UINT message) {
    for (const Received& r : received())
        if (r.window == window && r.message == message)
            return true;
    return false;
}

inline std::vector<Received> receivedOf(UINT message) {
    std::vector<Received> out;
    for (const Received& r : received())
        if (r.message == message)
            out.push_back(r);
    return out;
}

inline bool isViewable(HWND window) {
    XWindowAttributes attributes{};
    return x11Succeeds(
               x11Display(),
               [&] { XGetWindowAttributes(x11Display(), xidFromHwnd(window), &attributes); }) &&
           attributes.map_state == IsViewable;
}

// A visible top-level window at a known place, ready for input.
inline HWND makeShownWindow(LPCWSTR className, int x = 100, int y = 100, int width = 200,
                            int height = 150) {
    const HWND window = CreateWindowExW(0, className, u"test", WS_POPUP | WS_VISIBLE, x, y, width,
                                        height, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(window, nullptr);
    EXPECT_TRUE(pumpUntil([&] { return isViewable(window); }));
    return window;
}

// Real input through XTEST, sent on a connection of its own.
class FakeInput {
public:
    FakeInput() : display_(XOpenDisplay(nullptr)) {}
    ~FakeInput() {
        if (display_ != nullptr)
            XCloseDisplay(display_);
    }
    FakeInput(const FakeInput&) = delete;
    FakeInput& operator=(const FakeInput&) = delete;

    void key(KeySym keysym, bool down) {
        XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, keysym), down, CurrentTime);
        XSync(display_, False);
    }
    void tap(KeySym keysym, const std::vector<KeySym>& modifiers = {}) {
        for (KeySym m : modifiers)
            key(m, true);
        key(keysym, true);
        key(keysym, false);
        for (auto m = modifiers.rbegin(); m != modifiers.rend(); ++m)
            key(*m, false);
    }
    void moveTo(int x, int y) {
        XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
        XSync(display_, False);
    }
    void button(unsigned button, bool down) {
        XTestFakeButtonEvent(display_, button, down, CurrentTime);
        XSync(display_, False);
    }
    void click(unsigned button) {
        this->button(button, true);
        this->button(button, false);
    }

private:
    Display* display_;
};
