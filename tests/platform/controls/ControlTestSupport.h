// Shared by the control tests: a shown parent window that paints itself a
// known colour and answers through extraHandling(), pixels read back from
// the X server, and screen positions for real pointer input.
#pragma once

#include "platform/gdi.h"
#include "platform/paint.h"
#include "platform/window_state.h"
#include "tests/platform/WindowTestSupport.h"

#include <X11/Xutil.h>
#include <cstdint>

constexpr COLORREF kParentColor = RGB(0, 0, 200);

// The window's pixel at (x, y) as 0xRRGGBB; 0xDEADBEEF when unreadable.
inline std::uint32_t pixelAt(HWND window, int x, int y) {
    XImage* image = XGetImage(x11Display(), xidFromHwnd(window), x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr)
        return 0xDEADBEEF;
    const auto pixel = static_cast<std::uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
}

// The pixels of a rectangle of the window, row by row.
inline std::vector<std::uint32_t> pixelsIn(HWND window, RECT area) {
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    std::vector<std::uint32_t> out;
    XImage* image =
        XGetImage(x11Display(), xidFromHwnd(window), area.left, area.top,
                  static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr)
        return out;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            out.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF);
    XDestroyImage(image);
    return out;
}

constexpr std::uint32_t rgbOf(COLORREF color) {
    return (static_cast<std::uint32_t>(GetRValue(color)) << 16) |
           (static_cast<std::uint32_t>(GetGValue(color)) << 8) | GetBValue(color);
}

inline bool pixelBecomes(HWND window, int x, int y, COLORREF color) {
    return pumpUntil([&] { return pixelAt(window, x, y) == rgbOf(color); });
}

// Fills the window's client area with the colour.
inline void paintSolid(HWND window, COLORREF color) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT client{};
    GetClientRect(window, &client);
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &client, brush);
    DeleteObject(brush);
    EndPaint(window, &ps);
}

// A fixture with a recording parent at (100, 100), painted kParentColor.
// Tests add their own answers with `answer`, which runs before painting.
class ControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(x11Display(), nullptr);
        registerRecordingClass(u"ControlTestParent");
        received().clear();
        extraHandling() = [this](HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                 bool* handled) -> LRESULT {
            if (answer)
                if (const LRESULT result = answer(window, message, wParam, lParam, handled);
                    *handled)
                    return result;
            if (window == parent && message == WM_PAINT) {
                paintSolid(window, kParentColor);
                *handled = true;
            }
            return 0;
        };
        parent = makeShownWindow(u"ControlTestParent", 100, 100, 300, 200);
        ASSERT_TRUE(pixelBecomes(parent, 5, 5, kParentColor));
    }
    void TearDown() override {
        DestroyWindow(parent);
        extraHandling() = nullptr;
    }

    HWND child(LPCWSTR className, LPCWSTR text, LONG style, RECT area, int id) {
        return CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | style, area.left,
                               area.top, area.right - area.left, area.bottom - area.top, parent,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    }

    // The screen position of a point in the parent's client area.
    POINT onScreen(int x, int y) {
        POINT point{x, y};
        ClientToScreen(parent, &point);
        return point;
    }

    std::vector<Received> commandsFrom(HWND control) {
        std::vector<Received> out;
        for (const Received& r : receivedOf(WM_COMMAND))
            if (r.window == parent && r.lParam == reinterpret_cast<LPARAM>(control))
                out.push_back(r);
        return out;
    }

    std::function<LRESULT(HWND, UINT, WPARAM, LPARAM, bool*)> answer;
    HWND parent = nullptr;
    FakeInput input;
};
