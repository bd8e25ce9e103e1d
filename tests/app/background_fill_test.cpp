// The main window's background: black over the whole client area, whatever
// was drawn there before.
#include "app/AppGlobals.h"
#include "app/WindowLayout.h"
#include "platform/gdi.h"
#include "tests/platform/WindowTestSupport.h"
#include "tests/support/PlainWindow.h"

#include <X11/Xutil.h>
#include <cstdint>

namespace {

constexpr int kWidth = 300;
constexpr int kHeight = 200;

// The window's pixel as 0xRRGGBB, read back from the server.
std::uint32_t pixelAt(HWND window, int x, int y) {
    Display* display = x11Display();
    XSync(display, False);
    XImage* image = XGetImage(display, xidFromHwnd(window), x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr)
        return 0xDEADBEEF;
    const auto pixel = static_cast<std::uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
}

void paintWhite(HWND window) {
    const HDC dc = GetDC(window);
    const RECT all{0, 0, kWidth, kHeight};
    const HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(dc, &all, white);
    DeleteObject(white);
    ReleaseDC(window, dc);
}

TEST(BackgroundFill, FillsTheWholeClientAreaBlack) {
    ASSERT_NE(x11Display(), nullptr) << "run the tests through scripts/test";
    const HWND window = createPlainWindow(WS_POPUP | WS_VISIBLE, 700, 60, kWidth, kHeight);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return isViewable(window); }));
    appGlobals.mainWindow = window;
    paintWhite(window);
    ASSERT_EQ(pixelAt(window, kWidth / 2, kHeight / 2), 0xFFFFFFu);

    const HDC dc = GetDC(window);
    fillBackground(dc);
    ReleaseDC(window, dc);
    const POINT points[] = {{0, 0},
                            {kWidth - 1, 0},
                            {kWidth / 2, kHeight / 2},
                            {0, kHeight - 1},
                            {kWidth - 1, kHeight - 1}};
    for (const POINT& p : points)
        EXPECT_EQ(pixelAt(window, p.x, p.y), 0u) << p.x << ", " << p.y;
    DestroyWindow(window);
}

} // namespace
