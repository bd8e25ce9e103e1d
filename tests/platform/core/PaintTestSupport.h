// Shared by the painting tests: a recording window whose WM_PAINT keeps the
// PAINTSTRUCT it was given, and pixels read back from the X server. The tests
// put their windows away from where the others put theirs: all share one X
// server and run in parallel, and a stranger window would expose ours.
#pragma once

#include "platform/gdi.h"
#include "platform/paint.h"
#include "platform/window_state.h"
#include "tests/platform/WindowTestSupport.h"

#include <X11/Xutil.h>
#include <cstdint>

inline bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

inline std::ostream& operator<<(std::ostream& out, const RECT& r) {
    return out << "(" << r.left << ", " << r.top << ")-(" << r.right << ", " << r.bottom << ")";
}

class PaintTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(x11Display(), nullptr);
        registerRecordingClass(u"PaintClass");
        received().clear();
        paints.clear();
        extraHandling() = [this](HWND window, UINT message, WPARAM, LPARAM, bool* handled) {
            if (message != WM_PAINT)
                return LRESULT{0};
            PAINTSTRUCT paint;
            BeginPaint(window, &paint);
            paints.push_back(paint);
            EndPaint(window, &paint);
            *handled = true;
            return LRESULT{0};
        };
    }
    void TearDown() override {
        extraHandling() = nullptr;
        for (HWND window : windows)
            DestroyWindow(window);
    }

    // A shown window whose first paint (from being mapped) is done.
    HWND paintedWindow(LPCWSTR className, int x, int y, int width, int height) {
        const HWND window = makeShownWindow(className, x, y, width, height);
        windows.push_back(window);
        EXPECT_TRUE(pumpUntil([&] { return !hasPendingPaint(window); }));
        received().clear();
        paints.clear();
        return window;
    }

    static bool hasPendingPaint(HWND window) {
        MSG message{};
        return PeekMessageW(&message, window, WM_PAINT, WM_PAINT, PM_NOREMOVE) != FALSE;
    }

    std::vector<PAINTSTRUCT> paints;
    std::vector<HWND> windows;
};

// The window's pixel at (x, y) as 0xRRGGBB, read back from the server.
inline std::uint32_t windowPixel(HWND window, int x, int y) {
    Display* display = x11Display();
    XSync(display, False);
    XImage* image = nullptr;
    x11Succeeds(display, [&] {
        image = XGetImage(display, xidFromHwnd(window), x, y, 1, 1, AllPlanes, ZPixmap);
    });
    if (image == nullptr)
        return 0xDEADBEEF;
    const auto pixel = static_cast<std::uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
}

inline std::uint32_t rgbOf(COLORREF color) {
    return (static_cast<std::uint32_t>(GetRValue(color)) << 16) |
           (static_cast<std::uint32_t>(GetGValue(color)) << 8) | GetBValue(color);
}
