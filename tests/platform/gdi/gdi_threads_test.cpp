/*
 * Checks that two threads can draw at the same time, each into its own DIB canvas, while sharing
 * one font, one decoded PNG and the stock objects. One worker lambda runs 200 rounds of fill,
 * text, image drawing and brush churn, then samples two pixels. The main thread and one extra
 * thread run it with different colours, and the samples are compared after the join.
 */
#include "platform/gdi.h"
#include "platform/imaging.h"
#include "tests/platform/gdi/DibCanvas.h"

#include <gtest/gtest.h>
#include <png.h>
#include <thread>
#include <vector>

namespace {

// Builds a 2×2 opaque white PNG. The size is passed in as the 4096-byte capacity and comes back as
// the bytes written, which the resize then keeps.
std::vector<BYTE> whitePng() {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 2;
    image.height = 2;
    image.format = PNG_FORMAT_RGBA;
    const std::vector<BYTE> pixels(2 * 2 * 4, 0xFF);
    std::vector<BYTE> bytes(4096);
    png_alloc_size_t size = bytes.size();
    EXPECT_TRUE(
        png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, nullptr));
    bytes.resize(size);
    return bytes;
}

// The control bar draws its time display on the engine's event thread while
// the user-interface thread paints: each into its own device context, sharing
// stock objects, one font and one image.
TEST(DrawingThreads, TwoThreadsDrawIntoTheirOwnContextsWithSharedObjects) {
    LOGFONTW description = defaultGuiLogFont();
    HFONT font = CreateFontIndirectW(&description);
    ASSERT_NE(font, nullptr);
    const std::vector<BYTE> png = whitePng();
    Gdiplus::Image image(png.data(), png.size());
    ASSERT_EQ(image.GetWidth(), 2u);

    auto work = [&](COLORREF colour, std::uint32_t* result) {
        DibCanvas canvas(64, 24, true);
        SelectObject(canvas.dc(), font);
        for (int round = 0; round < 200; ++round) {
            canvas.fill(colour);
            // Selecting a stock font and restoring the previous one touches shared stock objects
            // from both threads without changing the font used for the text.
            HGDIOBJ previous = SelectObject(canvas.dc(), GetStockObject(DEFAULT_GUI_FONT));
            SelectObject(canvas.dc(), previous);
            SetBkMode(canvas.dc(), TRANSPARENT);
            RECT r{0, 0, 64, 24};
            DrawTextW(canvas.dc(), u"00:00:01", -1, &r, DT_SINGLELINE | DT_RIGHT | DT_BOTTOM);
            Gdiplus::Graphics(canvas.dc()).DrawImage(&image, 0, 0, 4, 4);
            HBRUSH brush = CreateSolidBrush(colour);
            DeleteObject(brush);
        }
        // (0,0) is covered by the 4×4 white image. (63,0) is on the top row, clear of the
        // bottom-aligned text, so it keeps the fill colour.
        result[0] = canvas.pixel(0, 0);
        result[1] = canvas.pixel(63, 0);
        // Takes the shared font out of this canvas before the canvas is destroyed, so the font is
        // selected nowhere when it is deleted at the end.
        SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
    };
    std::uint32_t first[2] = {};
    std::uint32_t second[2] = {};
    std::thread other(work, RGB(0, 0, 255), second);
    work(RGB(0, 255, 0), first);
    other.join();
    EXPECT_EQ(first[0], 0xFFFFFFu);
    // pixel reads 0xRRGGBB while RGB builds 0x00BBGGRR, which is why RGB(0, 0, 255) is expected as
    // 0x0000FF below.
    EXPECT_EQ(first[1], 0x00FF00u);
    EXPECT_EQ(second[0], 0xFFFFFFu);
    EXPECT_EQ(second[1], 0x0000FFu);
    EXPECT_TRUE(DeleteObject(font));
}

} // namespace
