/*
 * Checks window device contexts against what the X server actually shows. A pixel is read back
 * with XGetImage, and because the server may not have applied the drawing yet, reads are polled
 * where timing matters. The tests cover copying a DIB section to a window in both row orders,
 * filling and text, copying window contents into memory, the release and delete rules for screen
 * and memory contexts, and refusing a bitmap in a window context.
 */
#include "platform/gdi.h"
#include "tests/platform/gdi/DibCanvas.h"
#include "tests/support/XWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

// The window's pixel at (x, y) as 0xRRGGBB, read back from the server.
std::uint32_t screenPixel(const XWindow& window, int x, int y) {
    XImage* image = XGetImage(window.display(), window.window(), x, y, 1, 1, AllPlanes, ZPixmap);
    // The value returned on failure has bits above the 24 colour bits, so it can never equal a
    // masked pixel and fails any colour comparison.
    if (image == nullptr)
        return 0xDEADBEEF;
    const auto pixel = static_cast<std::uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
}

// Polls until the pixel has the colour, for at most two seconds.
bool becomes(const XWindow& window, int x, int y, std::uint32_t rgb) {
    // Polls 200 times with 10 ms sleeps, which gives the two-second limit.
    for (int tries = 0; tries < 200; ++tries) {
        if (screenPixel(window, x, y) == rgb)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(WindowDc, BitBltFromADibSectionReachesTheWindowAtOnce) {
    XWindow window(120, 80);
    for (bool bottomUp : {false, true}) {
        DibCanvas strip(40, 10, bottomUp);
        strip.fill(RGB(0, 255, 0));
        strip.fill(RECT{0, 0, 40, 1}, RGB(255, 0, 0)); // top row red
        HDC dc = GetDC(window.handle());
        ASSERT_NE(dc, nullptr);
        ASSERT_TRUE(BitBlt(dc, 30, 20, 40, 10, strip.dc(), 0, 0, SRCCOPY));
        // The copy lands at (30,20), and its red top row must appear there in both row orders,
        // which shows that bottom-up DIBs are not flipped.
        EXPECT_TRUE(becomes(window, 30, 20, 0xFF0000)) << "bottom-up " << bottomUp;
        // (69,29) is the last pixel of the copy, at 30+40−1 and 20+10−1.
        EXPECT_TRUE(becomes(window, 69, 29, 0x00FF00));
        EXPECT_EQ(ReleaseDC(window.handle(), dc), 1);
        // Each neighbour just past an edge must still be the black background, so the copy did not
        // spill over.
        EXPECT_EQ(screenPixel(window, 29, 20), 0u) << "left of the copy";
        EXPECT_EQ(screenPixel(window, 70, 29), 0u) << "right of the copy";
        EXPECT_EQ(screenPixel(window, 30, 30), 0u) << "below the copy";
    }
}

TEST(WindowDc, FillRectAndTextReachTheWindow) {
    XWindow window(100, 60);
    HDC dc = GetDC(window.handle());
    ASSERT_NE(dc, nullptr);
    const RECT rect{10, 10, 50, 30};
    HBRUSH brush = CreateSolidBrush(RGB(28, 28, 28));
    EXPECT_EQ(FillRect(dc, &rect, brush), 1);
    DeleteObject(brush);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    RECT textBox{55, 0, 100, 60};
    // A full-block glyph centred in the box 55..100 × 0..60 covers (77,30), its middle.
    DrawTextW(dc, u"\u2588", -1, &textBox, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    ReleaseDC(window.handle(), dc);
    EXPECT_EQ(screenPixel(window, 10, 10), 0x1C1C1Cu);
    EXPECT_EQ(screenPixel(window, 49, 29), 0x1C1C1Cu);
    // RECT right and bottom are exclusive: (49,29) is filled and (50,30) is not.
    EXPECT_EQ(screenPixel(window, 50, 30), 0u);
    EXPECT_EQ(screenPixel(window, 77, 30), 0xFFFFFFu) << "a full block in the middle";
}

TEST(WindowDc, BitBltFromTheWindowIntoMemory) {
    XWindow window(60, 40);
    HDC dc = GetDC(window.handle());
    ASSERT_NE(dc, nullptr);
    const RECT rect{20, 10, 30, 20};
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
    DibCanvas copy(60, 40, true);
    ASSERT_TRUE(BitBlt(copy.dc(), 0, 0, 60, 40, dc, 0, 0, SRCCOPY));
    ReleaseDC(window.handle(), dc);
    // The bounds of the non-black pixels equal the filled rect exactly, so the copy reads the
    // window's real contents, pixel for pixel.
    EXPECT_EQ(copy.boundsOfPixelsOtherThan(0), rect);
    EXPECT_EQ(copy.pixel(20, 10), 0x0000FFu);
}

TEST(WindowDc, ScreenDcAndMissingWindows) {
    HDC screen = GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    HDC memory = CreateCompatibleDC(screen);
    EXPECT_NE(memory, nullptr);
    // The previous brush returned shows that a fresh screen context starts with the white stock
    // brush.
    EXPECT_EQ(SelectObject(screen, GetStockObject(BLACK_BRUSH)), GetStockObject(WHITE_BRUSH));
    EXPECT_FALSE(DeleteDC(screen)) << "a window DC is released, not deleted";
    EXPECT_EQ(ReleaseDC(nullptr, memory), 0) << "a memory DC is deleted, not released";
    EXPECT_TRUE(DeleteDC(memory));
    // The first release of the screen context returns 1; the second returns 0 because the context
    // is already gone.
    EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
    EXPECT_EQ(ReleaseDC(nullptr, screen), 0) << "twice";

    unsigned long gone = 0;
    {
        XWindow window(10, 10);
        gone = window.window();
    }
    // The XID of a window that has been destroyed, or one that never existed, gives no context.
    EXPECT_EQ(GetDC(hwndFromXid(gone)), nullptr);
    EXPECT_EQ(GetDC(hwndFromXid(0x7FFFFFF)), nullptr);
}

TEST(WindowDc, BitmapsCannotBeSelectedIntoAWindowDc) {
    XWindow window(10, 10);
    HDC dc = GetDC(window.handle());
    HBITMAP other = CreateCompatibleBitmap(dc, 4, 4);
    // Selecting a bitmap into a window context gives null, and the bitmap stays free to be
    // deleted.
    EXPECT_EQ(SelectObject(dc, other), nullptr);
    EXPECT_TRUE(DeleteObject(other));
    ReleaseDC(window.handle(), dc);
}

} // namespace
