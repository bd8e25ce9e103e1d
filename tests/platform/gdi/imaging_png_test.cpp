/*
 * Checks GDI+ image decoding and drawing for PNG input. Test images are encoded with libpng's
 * simplified API from straight RGBA pixels, decoded into Gdiplus::Image, and drawn into a
 * DibCanvas, whose pixels are then read back as 0xRRGGBB. The fixture starts GDI+ before each test
 * and shuts it down after. The cases cover alpha blending over existing pixels, exact placement
 * when unscaled, scaled coverage with clipping, undecodable input, images outliving their stream,
 * and argument checks.
 */
#include "platform/gdi.h"
#include "platform/imaging.h"
#include "tests/platform/gdi/DibCanvas.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <png.h>
#include <vector>

namespace {

struct Rgba {
    BYTE r, g, b, a;
};

// Encodes straight (not premultiplied) 8-bit RGBA pixels as a PNG.
std::vector<BYTE> encodePng(int width, int height, const std::vector<Rgba>& pixels) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // First call with a null buffer only asks for the needed size; the second call writes into a
    // buffer of exactly that size.
    EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr));
    std::vector<BYTE> bytes(size);
    EXPECT_TRUE(
        png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, nullptr));
    bytes.resize(size);
    return bytes;
}

std::vector<BYTE> solidPng(int width, int height, Rgba colour) {
    // The multiplication is done in size_t so that width×height does not overflow int.
    return encodePng(width, height, std::vector<Rgba>(static_cast<size_t>(width) * height, colour));
}

class Imaging : public testing::Test {
protected:
    void SetUp() override {
        Gdiplus::GdiplusStartupInput input;
        ASSERT_EQ(Gdiplus::GdiplusStartup(&token, &input, nullptr), Gdiplus::Ok);
        // A successful startup must hand out a non-zero token, which TearDown passes back to
        // shutdown.
        EXPECT_NE(token, 0u);
    }
    void TearDown() override { Gdiplus::GdiplusShutdown(token); }

    static void draw(HDC dc, Gdiplus::Image& image, int x, int y, int width, int height) {
        Gdiplus::Graphics graphics(dc);
        EXPECT_EQ(graphics.DrawImage(&image, x, y, width, height), Gdiplus::Ok);
    }

    ULONG_PTR token = 0;
};

// Within one step of 8-bit rounding.
void expectNear(std::uint32_t actual, std::uint32_t expected) {
    // Compares the blue, green and red bytes separately, each within ±1, and ignores anything
    // above bit 23.
    for (int shift : {0, 8, 16})
        EXPECT_NEAR(static_cast<int>((actual >> shift) & 0xFF),
                    static_cast<int>((expected >> shift) & 0xFF), 1)
            << std::hex << actual << " against " << expected;
}

TEST_F(Imaging, AlphaBlendsOverWhatTheDcHolds) {
    struct Case {
        Rgba pixel;
        std::uint32_t expected; // over RGB(0, 0, 200)
    };
    // Each expected colour is the source colour times alpha/255 plus the background (0,0,200)
    // times (255−alpha)/255. Alpha 0 leaves 0x0000C8 untouched.
    const Case cases[] = {
        {{255, 0, 0, 255}, 0xFF0000},
        {{255, 0, 0, 0}, 0x0000C8},
        {{255, 0, 0, 128}, 0x800064},    // 255 * 128/255, 200 * 127/255
        {{255, 255, 255, 64}, 0x4040D6}, // 64 + 0, 64 + 200 * 191/255
    };
    for (bool bottomUp : {false, true}) {
        for (const Case& c : cases) {
            DibCanvas canvas(4, 4, bottomUp);
            canvas.fill(RGB(0, 0, 200));
            const std::vector<BYTE> png = solidPng(2, 2, c.pixel);
            Gdiplus::Image image(png.data(), png.size());
            ASSERT_EQ(image.GetLastStatus(), Gdiplus::Ok);
            // A 2×2 draw at (1,1) covers only (1,1) to (2,2), so the corners (0,0) and (3,3) must
            // keep the background.
            draw(canvas.dc(), image, 1, 1, 2, 2);
            expectNear(canvas.pixel(1, 1), c.expected);
            expectNear(canvas.pixel(2, 2), c.expected);
            EXPECT_EQ(canvas.pixel(0, 0), 0x0000C8u);
            EXPECT_EQ(canvas.pixel(3, 3), 0x0000C8u);
        }
    }
}

TEST_F(Imaging, KeepsEachPixelOfAnUnscaledImageInPlace) {
    // Pixels are row-major: red and green on the top row, blue and white below.
    const std::vector<Rgba> pixels = {
        {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    const std::vector<BYTE> png = encodePng(2, 2, pixels);
    Gdiplus::Image image(png.data(), png.size());
    ASSERT_EQ(image.GetWidth(), 2u);
    ASSERT_EQ(image.GetHeight(), 2u);
    DibCanvas canvas(6, 6, true);
    draw(canvas.dc(), image, 3, 2, 2, 2);
    // Drawn at (3,2), each source pixel must land one-to-one: source (0,0) at (3,2), source (1,1)
    // at (4,3).
    EXPECT_EQ(canvas.pixel(3, 2), 0xFF0000u);
    EXPECT_EQ(canvas.pixel(4, 2), 0x00FF00u);
    EXPECT_EQ(canvas.pixel(3, 3), 0x0000FFu);
    EXPECT_EQ(canvas.pixel(4, 3), 0xFFFFFFu);
}

TEST_F(Imaging, AScaledDrawFillsExactlyItsRectangle) {
    const std::vector<BYTE> png = solidPng(12, 12, {255, 255, 0, 255});
    Gdiplus::Image image(png.data(), png.size());
    // Targets include a stretch, a 1×1 shrink from 12×12, a tall narrow stretch, and one starting
    // at (−4,−4), whose off-canvas part is clipped.
    const RECT targets[] = {{5, 3, 40, 9}, {0, 0, 1, 1}, {10, 2, 13, 28}, {-4, -4, 20, 20}};
    for (const RECT& r : targets) {
        DibCanvas canvas(48, 32);
        draw(canvas.dc(), image, r.left, r.top, r.right - r.left, r.bottom - r.top);
        // Only left and top are clamped, because every right and bottom edge here already fits the
        // 48×32 canvas.
        const RECT visible{std::max<LONG>(r.left, 0), std::max<LONG>(r.top, 0), r.right, r.bottom};
        EXPECT_EQ(canvas.boundsOfPixelsOtherThan(0), visible);
        // The count equals the visible area, so scaling leaves no holes inside the rectangle and
        // no pixels outside it.
        EXPECT_EQ(canvas.countPixelsOtherThan(0),
                  (visible.right - visible.left) * (visible.bottom - visible.top))
            << "every pixel of the rectangle is covered";
        EXPECT_EQ(canvas.pixel(visible.right - 1, visible.bottom - 1), 0xFFFF00u);
    }
}

TEST_F(Imaging, UndecodableBytesGiveAnEmptyImageThatDrawsNothing) {
    std::vector<BYTE> truncated = solidPng(8, 8, {1, 2, 3, 255});
    truncated.resize(truncated.size() / 2);
    const std::vector<std::vector<BYTE>> cases = {
        {}, {'n', 'o', 't', ' ', 'p', 'n', 'g'}, truncated, {0x89, 'P', 'N', 'G', 0, 0, 0, 0}};
    for (const std::vector<BYTE>& bytes : cases) {
        Gdiplus::Image image(bytes.data(), bytes.size());
        EXPECT_EQ(image.GetWidth(), 0u);
        EXPECT_EQ(image.GetHeight(), 0u);
        EXPECT_NE(image.GetLastStatus(), Gdiplus::Ok);
        DibCanvas canvas(8, 8);
        draw(canvas.dc(), image, 0, 0, 8, 8);
        // Drawing a failed image still leaves the canvas all black.
        EXPECT_EQ(canvas.countPixelsOtherThan(0), 0);
    }
}

TEST_F(Imaging, AnImageFromAStreamOutlivesTheStream) {
    const std::vector<BYTE> png = solidPng(3, 5, {0, 255, 0, 255});
    IStream* stream = SHCreateMemStream(png.data(), static_cast<UINT>(png.size()));
    ASSERT_NE(stream, nullptr);
    auto* image = new Gdiplus::Image(stream);
    // Release returning 0 shows the image keeps no reference to the stream, yet the next lines
    // still read its size and pixels.
    EXPECT_EQ(stream->Release(), 0u);
    EXPECT_EQ(image->GetWidth(), 3u);
    EXPECT_EQ(image->GetHeight(), 5u);
    DibCanvas canvas(3, 5);
    draw(canvas.dc(), *image, 0, 0, 3, 5);
    EXPECT_EQ(canvas.pixel(2, 4), 0x00FF00u);
    delete image;

    Gdiplus::Image none(static_cast<IStream*>(nullptr));
    EXPECT_EQ(none.GetWidth(), 0u);
}

TEST_F(Imaging, BadArgumentsAreRefused) {
    const std::vector<BYTE> png = solidPng(2, 2, {9, 9, 9, 255});
    Gdiplus::Image image(png.data(), png.size());
    DibCanvas canvas(4, 4);
    Gdiplus::Graphics graphics(canvas.dc());
    EXPECT_EQ(graphics.DrawImage(nullptr, 0, 0, 4, 4), Gdiplus::InvalidParameter);
    // Zero or negative width is reported as Ok, but nothing is drawn, as the count of zero
    // confirms.
    EXPECT_EQ(graphics.DrawImage(&image, 0, 0, 0, 4), Gdiplus::Ok);
    EXPECT_EQ(graphics.DrawImage(&image, 0, 0, -4, 4), Gdiplus::Ok);
    EXPECT_EQ(canvas.countPixelsOtherThan(0), 0);
    // A Graphics built on a null context records InvalidParameter and refuses every draw that
    // follows.
    Gdiplus::Graphics stale(nullptr);
    EXPECT_EQ(stale.GetLastStatus(), Gdiplus::InvalidParameter);
    EXPECT_EQ(stale.DrawImage(&image, 0, 0, 2, 2), Gdiplus::InvalidParameter);

    ULONG_PTR another = 0;
    Gdiplus::GdiplusStartupInput wrongVersion;
    wrongVersion.GdiplusVersion = 2;
    // Startup refuses version 2, both with a token pointer and without one.
    EXPECT_EQ(Gdiplus::GdiplusStartup(&another, &wrongVersion, nullptr), Gdiplus::InvalidParameter);
    EXPECT_EQ(Gdiplus::GdiplusStartup(nullptr, &wrongVersion, nullptr), Gdiplus::InvalidParameter);
    EXPECT_EQ(SHCreateMemStream(nullptr, 4), nullptr);
}

} // namespace
