/*
 * Checks the GDI layer in platform/gdi.h against the behaviour it mirrors: DIB section layout and
 * validation, FillRect, BitBlt, stock objects, SelectObject bookkeeping and the DC mode and colour
 * setters. Most tests draw into a DibCanvas and read the memory back, either through pixel() and
 * the bounds and count helpers or as raw bytes. Each call is checked by its return value as well
 * as by the pixels it leaves. Bad handles, deleted objects and unsupported formats or raster ops
 * are expected to fail without drawing.
 */
#include "platform/gdi.h"
#include "tests/platform/gdi/DibCanvas.h"

#include <gtest/gtest.h>

namespace {

// Both constants are in pixel() form, 0x00RRGGBB, not COLORREF. RGB(255, 0, 0) is numerically
// 0x0000FF, so GDI calls take RGB() and comparisons take these constants.
constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kBlue = 0x0000FF;

// biHeight is passed through unchanged, so a positive height asks for bottom-up rows. The cases
// below build their invalid headers from this helper.
BITMAPINFO dibInfo(LONG width, LONG height, WORD bits = 32, DWORD compression = BI_RGB) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = bits;
    info.bmiHeader.biCompression = compression;
    return info;
}

TEST(DibSection, BottomUpRowsStartWithTheBottomRow) {
    DibCanvas canvas(4, 3, /*bottomUp=*/true);
    canvas.fill(RECT{0, 0, 4, 1}, RGB(255, 0, 0)); // top row
    // Filling logical row 0 of a 4x3 bottom-up canvas must land at memory row 2, which starts at
    // index 2 * 4.
    EXPECT_EQ(canvas.bits()[2 * 4] & 0xFFFFFF, kRed) << "the top row is the last in memory";
    EXPECT_EQ(canvas.bits()[0] & 0xFFFFFF, 0u);
}

TEST(DibSection, TopDownRowsStartWithTheTopRow) {
    DibCanvas canvas(4, 3);
    canvas.fill(RECT{0, 0, 4, 1}, RGB(255, 0, 0));
    EXPECT_EQ(canvas.bits()[0] & 0xFFFFFF, kRed);
    EXPECT_EQ(canvas.bits()[2 * 4] & 0xFFFFFF, 0u);
}

// A new DIB section must read as all zero. RGB(0x12, 0x34, 0x56) must then be stored in memory as
// blue, green, red: 0x56, 0x34, 0x12.
TEST(DibSection, StartsBlackAndStoresBlueGreenRedBytes) {
    DibCanvas canvas(3, 2);
    EXPECT_EQ(canvas.countPixelsOtherThan(0), 0);
    canvas.fill(RGB(0x12, 0x34, 0x56));
    const auto* bytes = reinterpret_cast<const BYTE*>(canvas.bits());
    EXPECT_EQ(bytes[0], 0x56);
    EXPECT_EQ(bytes[1], 0x34);
    EXPECT_EQ(bytes[2], 0x12);
}

// The first BitBlt copies the source before the direct write. The second BitBlt must see the pixel
// written through bits(), and the count of one shows nothing else changed, for either source row
// order.
TEST(DibSection, BitsWrittenDirectlyAreCopiedByLaterDrawing) {
    for (bool bottomUp : {false, true}) {
        DibCanvas source(8, 8, bottomUp);
        DibCanvas target(8, 8);
        EXPECT_TRUE(BitBlt(target.dc(), 0, 0, 8, 8, source.dc(), 0, 0, SRCCOPY));
        source.setPixel(2, 1, kBlue);
        EXPECT_TRUE(BitBlt(target.dc(), 0, 0, 8, 8, source.dc(), 0, 0, SRCCOPY));
        EXPECT_EQ(target.pixel(2, 1), kBlue) << "bottom-up " << bottomUp;
        EXPECT_EQ(target.countPixelsOtherThan(0), 1);
    }
}

// bits is preset to a non-null value so each case also proves CreateDIBSection writes null back on
// failure. The INT32_MIN height cannot be negated into a top-down row count within an int.
TEST(DibSection, RefusesFormatsItDoesNotOffer) {
    struct Case {
        const char* what;
        BITMAPINFO info;
    };
    BITMAPINFO shortHeader = dibInfo(4, 4);
    shortHeader.bmiHeader.biSize = 12;
    const Case cases[] = {
        {"24 bits", dibInfo(4, 4, 24)},     {"compressed", dibInfo(4, 4, 32, 3)},
        {"zero width", dibInfo(0, 4)},      {"zero height", dibInfo(4, 0)},
        {"negative width", dibInfo(-4, 4)}, {"too wide", dibInfo(40000, 1)},
        {"too high", dibInfo(1, -40000)},   {"lowest height", dibInfo(1, INT32_MIN)},
        {"old header", shortHeader},
    };
    for (const Case& c : cases) {
        void* bits = reinterpret_cast<void*>(1);
        EXPECT_EQ(CreateDIBSection(nullptr, &c.info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr)
            << c.what;
        EXPECT_EQ(bits, nullptr) << c.what;
    }
    // A null BITMAPINFO must also be refused.
    void* bits = nullptr;
    EXPECT_EQ(CreateDIBSection(nullptr, nullptr, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
}

// A null buffer asks for the size needed. Five 32-bit pixels make a 20-byte row, and the height is
// reported as 7 for a bottom-up bitmap. A buffer one byte short gets 0.
TEST(DibSection, GetObjectDescribesTheBitmap) {
    DibCanvas canvas(5, 7, true);
    BITMAP info{};
    EXPECT_EQ(GetObjectW(canvas.bitmap(), 0, nullptr), static_cast<int>(sizeof info));
    ASSERT_EQ(GetObjectW(canvas.bitmap(), sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.bmWidth, 5);
    EXPECT_EQ(info.bmHeight, 7);
    EXPECT_EQ(info.bmWidthBytes, 20);
    EXPECT_EQ(info.bmBitsPixel, 32);
    EXPECT_EQ(info.bmBits, canvas.bits());
    EXPECT_EQ(GetObjectW(canvas.bitmap(), sizeof info - 1, &info), 0);
}

// The cases include a single pixel in the bottom-right corner and a rectangle partly off the
// canvas. Only left and top are clamped for visible, since no case runs past the right or bottom.
// For {-5, -5, 2, 3} the visible area is {0, 0, 2, 3}, 6 pixels.
TEST(FillRect, FillsExactlyItsRectangle) {
    const RECT cases[] = {{3, 2, 9, 7}, {0, 0, 1, 1}, {15, 11, 16, 12}, {-5, -5, 2, 3}};
    for (bool bottomUp : {false, true}) {
        for (const RECT& rect : cases) {
            DibCanvas canvas(16, 12, bottomUp);
            canvas.fill(rect, RGB(0, 0, 255));
            const RECT visible{std::max<LONG>(rect.left, 0), std::max<LONG>(rect.top, 0),
                               rect.right, rect.bottom};
            EXPECT_EQ(canvas.boundsOfPixelsOtherThan(0), visible) << "bottom-up " << bottomUp;
            EXPECT_EQ(canvas.countPixelsOtherThan(0),
                      (visible.right - visible.left) * (visible.bottom - visible.top));
        }
    }
}

// The three empty rectangles have zero width, an inverted top and bottom, and an inverted left and
// right; FillRect still returns 1 for each without drawing. NULL_BRUSH also returns 1 and draws
// nothing. Only a null rectangle or a null DC returns 0.
TEST(FillRect, EmptyRectanglesAndTheNullBrushDrawNothing) {
    DibCanvas canvas(8, 8);
    HBRUSH brush = CreateSolidBrush(RGB(255, 255, 255));
    const RECT empty[] = {{2, 2, 2, 6}, {2, 6, 6, 2}, {6, 2, 2, 6}};
    for (const RECT& rect : empty)
        EXPECT_EQ(FillRect(canvas.dc(), &rect, brush), 1);
    const RECT all{0, 0, 8, 8};
    EXPECT_EQ(FillRect(canvas.dc(), &all, GetStockObject(NULL_BRUSH)), 1);
    EXPECT_EQ(canvas.countPixelsOtherThan(0), 0);
    EXPECT_EQ(FillRect(canvas.dc(), nullptr, brush), 0);
    EXPECT_EQ(FillRect(nullptr, &all, brush), 0);
    DeleteObject(brush);
}

// A brush handle equal to a system colour index plus one paints that system colour.
TEST(FillRect, SystemColourIndexPlusOneIsABrush) {
    DibCanvas canvas(2, 2);
    const RECT all{0, 0, 2, 2};
    EXPECT_EQ(FillRect(canvas.dc(), &all, reinterpret_cast<HBRUSH>(5 + 1)), 1); // COLOR_WINDOW
    EXPECT_EQ(canvas.pixel(1, 1), 0xFFFFFFu);
}

// Source and target use opposite row orders, so the copy must map logical rows both ways. Red {1,
// 2, 4, 5}, copied as 3x3 from (1, 2) to (5, 4), must cover exactly {5, 4, 8, 7}.
TEST(BitBlt, CopiesBetweenMemoryContextsToTheRightPlace) {
    for (bool bottomUp : {false, true}) {
        DibCanvas source(10, 10, bottomUp);
        DibCanvas target(10, 10, !bottomUp);
        source.fill(RECT{1, 2, 4, 5}, RGB(255, 0, 0));
        ASSERT_TRUE(BitBlt(target.dc(), 5, 4, 3, 3, source.dc(), 1, 2, SRCCOPY));
        EXPECT_EQ(target.boundsOfPixelsOtherThan(0), (RECT{5, 4, 8, 7}));
        EXPECT_EQ(target.pixel(5, 4), kRed);
    }
}

// The source and destination overlap, shifted right by 2. A plain left-to-right copy would write
// pixel 2 = 0 and then read that 0 back for pixel 4, giving 0, 1, 0, 1. The test requires each
// pixel x to end as x - 2, so the copy must read the row as it was before writing.
TEST(BitBlt, CopiesWithinOneContextFromWhatWasThere) {
    DibCanvas canvas(10, 1);
    for (int x = 0; x < 10; ++x)
        canvas.setPixel(x, 0, static_cast<std::uint32_t>(x));
    ASSERT_TRUE(BitBlt(canvas.dc(), 2, 0, 8, 1, canvas.dc(), 0, 0, SRCCOPY));
    for (int x = 2; x < 10; ++x)
        EXPECT_EQ(canvas.pixel(x, 0), static_cast<std::uint32_t>(x - 2));
}

// Refusals covered: an unsupported raster op, a negative width, a null DC on either side, and a DC
// that was already deleted.
TEST(BitBlt, RefusesBadArguments) {
    DibCanvas a(4, 4);
    DibCanvas b(4, 4);
    EXPECT_FALSE(BitBlt(a.dc(), 0, 0, 4, 4, b.dc(), 0, 0, 0x00EE0086)); // SRCPAINT
    EXPECT_FALSE(BitBlt(a.dc(), 0, 0, -1, 4, b.dc(), 0, 0, SRCCOPY));
    EXPECT_FALSE(BitBlt(nullptr, 0, 0, 4, 4, b.dc(), 0, 0, SRCCOPY));
    EXPECT_FALSE(BitBlt(a.dc(), 0, 0, 4, 4, nullptr, 0, 0, SRCCOPY));
    HDC gone = CreateCompatibleDC(nullptr);
    DeleteDC(gone);
    EXPECT_FALSE(BitBlt(a.dc(), 0, 0, 4, 4, gone, 0, 0, SRCCOPY));
}

// Each stock index must give the same handle on every call. DeleteObject on a stock object returns
// TRUE but leaves it usable, as the later white fill shows. Indices outside the table give null.
TEST(StockObjects, ExistAndSurviveDeletion) {
    const int indices[] = {WHITE_BRUSH,   LTGRAY_BRUSH,    GRAY_BRUSH,    DKGRAY_BRUSH,
                           BLACK_BRUSH,   NULL_BRUSH,      SYSTEM_FONT,   DEFAULT_GUI_FONT,
                           ANSI_VAR_FONT, ANSI_FIXED_FONT, OEM_FIXED_FONT};
    for (int index : indices) {
        HGDIOBJ object = GetStockObject(index);
        ASSERT_NE(object, nullptr) << index;
        EXPECT_EQ(GetStockObject(index), object) << index;
        EXPECT_TRUE(DeleteObject(object)) << index;
    }
    EXPECT_EQ(GetStockObject(-1), nullptr);
    EXPECT_EQ(GetStockObject(15), nullptr);
    EXPECT_EQ(GetStockObject(99), nullptr);
    DibCanvas canvas(3, 3);
    const RECT all{0, 0, 3, 3};
    FillRect(canvas.dc(), &all, GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(canvas.pixel(2, 2), 0xFFFFFFu) << "a deleted stock brush still paints";
}

// defaultGuiLogFont() must agree with the stock DEFAULT_GUI_FONT on its height.
TEST(StockObjects, DefaultGuiFontIsTheDocumentedOne) {
    LOGFONTW font{};
    ASSERT_EQ(GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font),
              static_cast<int>(sizeof font));
    EXPECT_EQ(font.lfHeight, -11);
    EXPECT_EQ(font.lfWeight, FW_NORMAL);
    EXPECT_EQ(std::u16string(font.lfFaceName), u"DejaVu Sans");
    EXPECT_EQ(font.lfHeight, defaultGuiLogFont().lfHeight);
}

// A fresh DC starts with the WHITE_BRUSH and SYSTEM_FONT stock objects. SelectObject returns the
// last object of the same kind, so the font selected between the two brushes does not change what
// the second brush select returns. The originals are restored before the objects are deleted.
TEST(SelectObject, ReturnsThePreviousObjectOfThatKind) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    LOGFONTW description = defaultGuiLogFont();
    HFONT font = CreateFontIndirectW(&description);

    HGDIOBJ firstBrush = SelectObject(dc, red);
    EXPECT_EQ(firstBrush, GetStockObject(WHITE_BRUSH));
    HGDIOBJ firstFont = SelectObject(dc, font);
    EXPECT_EQ(firstFont, GetStockObject(SYSTEM_FONT));
    EXPECT_EQ(SelectObject(dc, blue), red) << "a font in between does not count";
    EXPECT_EQ(SelectObject(dc, firstFont), font);
    EXPECT_EQ(SelectObject(dc, firstBrush), blue);

    DeleteDC(dc);
    EXPECT_TRUE(DeleteObject(red));
    EXPECT_TRUE(DeleteObject(blue));
    EXPECT_TRUE(DeleteObject(font));
}

// While the bitmap is selected in canvas.dc(), another DC cannot select it and DeleteObject
// refuses it. Selecting it again into its own DC returns the bitmap itself.
TEST(SelectObject, ABitmapLivesInOneContextAndIsNotDeletedWhileSelected) {
    DibCanvas canvas(4, 4);
    HDC other = CreateCompatibleDC(nullptr);
    EXPECT_EQ(SelectObject(other, canvas.bitmap()), nullptr);
    EXPECT_FALSE(DeleteObject(canvas.bitmap()));
    EXPECT_EQ(SelectObject(canvas.dc(), canvas.bitmap()), canvas.bitmap());
    DeleteDC(other);
}

// After DeleteDC the handle is dead: a second delete fails, and the setters return their error
// values, 0 and CLR_INVALID. DeleteObject(nullptr) also fails.
TEST(SelectObject, DeletedObjectsAndContextsAreRefused) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBRUSH brush = CreateSolidBrush(0);
    ASSERT_TRUE(DeleteObject(brush));
    EXPECT_FALSE(DeleteObject(brush)) << "a second delete";
    EXPECT_EQ(SelectObject(dc, brush), nullptr);
    EXPECT_EQ(SelectObject(dc, nullptr), nullptr);
    ASSERT_TRUE(DeleteDC(dc));
    EXPECT_FALSE(DeleteDC(dc));
    EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_BRUSH)), nullptr);
    EXPECT_EQ(SetBkMode(dc, TRANSPARENT), 0);
    EXPECT_EQ(SetTextColor(dc, 0), CLR_INVALID);
    EXPECT_FALSE(DeleteObject(nullptr));
}

// A new DC's defaults are read off the first call of each setter: OPAQUE mode, a white background
// colour and black text. An unknown mode returns 0.
TEST(DeviceContext, ModeAndColourSettersReturnThePreviousValue) {
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
    EXPECT_EQ(SetBkMode(dc, OPAQUE), TRANSPARENT);
    EXPECT_EQ(SetBkMode(dc, 7), 0) << "no such mode";
    EXPECT_EQ(SetBkColor(dc, RGB(1, 2, 3)), RGB(255, 255, 255));
    EXPECT_EQ(SetBkColor(dc, 0), RGB(1, 2, 3));
    EXPECT_EQ(SetTextColor(dc, RGB(32, 32, 32)), RGB(0, 0, 0));
    EXPECT_EQ(SetTextColor(dc, 0), RGB(32, 32, 32));
    DeleteDC(dc);
}

} // namespace
