/*
 * Tests text output in the GDI layer: DrawTextW placement, clipping, measuring and prefix
 * handling, GetTextExtentPoint32W, TextOutW colours, font creation and argument checks. The
 * TextCanvas fixture keeps a bottom-up DibCanvas and one created font, and useFont swaps that font
 * and clears the canvas to white. Where ink lands is judged from inked(), the bounding box of
 * non-white pixels. Glyph shapes differ between fonts, so most checks use tolerances scaled to the
 * measured line height rather than exact pixels.
 */
#include "platform/gdi.h"
#include "tests/platform/gdi/DibCanvas.h"

#include <gtest/gtest.h>
#include <string>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);

// A white canvas with a font of the given height selected, black text on a
// transparent background.
class TextCanvas : public testing::Test {
protected:
    // Every test starts with a 14-pixel character-height font selected, since a negative height
    // means character height.
    void SetUp() override { useFont(-14); }
    // The stock font is selected first so the created font is no longer selected when it is
    // deleted.
    void TearDown() override {
        SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
        DeleteObject(font);
    }

    // On the first call font is still nullptr, and DeleteObject(nullptr) just returns false. Every
    // call also clears the canvas to white and restores the transparent background, so each
    // drawing after it starts fresh.
    void useFont(LONG height, bool underline = false, LONG weight = FW_NORMAL) {
        SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
        DeleteObject(font);
        LOGFONTW description = defaultGuiLogFont();
        description.lfHeight = height;
        description.lfUnderline = underline ? 1 : 0;
        description.lfWeight = weight;
        font = CreateFontIndirectW(&description);
        ASSERT_NE(font, nullptr);
        SelectObject(canvas.dc(), font);
        canvas.fill(kWhite);
        SetBkMode(canvas.dc(), TRANSPARENT);
    }

    // A failed measurement is recorded as a test failure and returns a zero size.
    SIZE extent(const std::u16string& text) {
        SIZE size{};
        EXPECT_TRUE(
            GetTextExtentPoint32W(canvas.dc(), text.c_str(), static_cast<int>(text.size()), &size));
        return size;
    }

    // A right edge of 0 means nothing non-white was drawn.
    RECT inked() const { return canvas.boundsOfPixelsOtherThan(0xFFFFFF); }

    // The canvas is bottom-up, so the text paths also go through the row flip.
    DibCanvas canvas{200, 80, /*bottomUp=*/true};
    HFONT font = nullptr;
};

bool inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

struct Alignment {
    const char* what;
    UINT format;
};

class TextAlignment : public TextCanvas, public testing::WithParamInterface<Alignment> {};

// Horizontal placement is allowed 3 pixels of slack. Vertical slack is a fraction of the line
// height, because ink does not fill the whole cell. For example, with size.cy = 17 the
// bottom-aligned ink must reach at least 70 - 8 = 62.
TEST_P(TextAlignment, InkLandsInTheRectangleWhereTheFormatSays) {
    const RECT box{40, 10, 180, 70};
    const std::u16string text = u"00:01:02 / 01:30:00";
    RECT r = box;
    DrawTextW(canvas.dc(), text.c_str(), -1, &r, GetParam().format | DT_SINGLELINE);
    const RECT ink = inked();
    ASSERT_NE(ink.right, 0) << "nothing drawn";
    EXPECT_TRUE(inside(ink, box)) << ink;
    const SIZE size = extent(text);
    const UINT format = GetParam().format;
    const int centreX = (ink.left + ink.right) / 2;
    const int centreY = (ink.top + ink.bottom) / 2;
    if (format & DT_RIGHT)
        EXPECT_GE(ink.right, box.right - 3) << ink;
    else if (format & DT_CENTER)
        EXPECT_NEAR(centreX, (box.left + box.right) / 2, 3) << ink;
    else
        EXPECT_LE(ink.left, box.left + 3) << ink;
    if (format & DT_BOTTOM)
        EXPECT_GE(ink.bottom, box.bottom - size.cy / 2) << ink;
    else if (format & DT_VCENTER)
        EXPECT_NEAR(centreY, (box.top + box.bottom) / 2, size.cy / 3) << ink;
    else
        EXPECT_LE(ink.top, box.top + size.cy / 2) << ink;
}

// The generator names each instance after what, as in
// Formats/TextAlignment.InkLandsInTheRectangleWhereTheFormatSays/left_top.
INSTANTIATE_TEST_SUITE_P(Formats, TextAlignment,
                         testing::Values(Alignment{"left_top", DT_LEFT | DT_TOP},
                                         Alignment{"right_bottom", DT_RIGHT | DT_BOTTOM},
                                         Alignment{"centre", DT_CENTER | DT_VCENTER},
                                         Alignment{"right_top", DT_RIGHT | DT_TOP},
                                         Alignment{"left_bottom", DT_LEFT | DT_BOTTOM}),
                         [](const auto& testCase) { return std::string(testCase.param.what); });

// The box is 20 pixels wide, much narrower than the line, so any ink outside it means the text was
// not clipped.
TEST_F(TextCanvas, TextIsClippedToItsRectangle) {
    RECT box{10, 10, 30, 40};
    DrawTextW(canvas.dc(), u"A long line of text", -1, &box, DT_SINGLELINE | DT_LEFT);
    const RECT ink = inked();
    ASSERT_NE(ink.right, 0);
    EXPECT_TRUE(inside(ink, RECT{10, 10, 30, 40})) << ink;
}

// Line height must not depend on the text's length, and an empty string must measure 0 wide.
// Doubling the font height from -14 to -28 must grow both dimensions by more than half.
TEST_F(TextCanvas, ExtentGrowsWithTheTextAndTheFontSize) {
    const SIZE one = extent(u"0");
    const SIZE short_ = extent(u"00:00");
    const SIZE long_ = extent(u"00:00:00 / 00:00:00");
    EXPECT_GT(one.cx, 0);
    EXPECT_GT(short_.cx, one.cx);
    EXPECT_GT(long_.cx, short_.cx);
    EXPECT_EQ(short_.cy, long_.cy);
    EXPECT_EQ(extent(u"").cx, 0);
    useFont(-28);
    const SIZE bigger = extent(u"00:00");
    EXPECT_GT(bigger.cx, short_.cx * 3 / 2);
    EXPECT_GT(bigger.cy, short_.cy * 3 / 2);
}

// A positive height sets the whole cell, within a pixel. A negative one sets the character height,
// so the cell comes out taller than 20.
TEST_F(TextCanvas, PositiveHeightIsTheCellHeight) {
    useFont(20);
    EXPECT_NEAR(extent(u"x").cy, 20, 1);
    useFont(-20);
    EXPECT_GT(extent(u"x").cy, 20) << "a character height leaves room for the cell";
}

// DT_CALCRECT grows the zero-size rectangle at (5, 6) to the text's extent and returns its height.
// It must leave the canvas untouched.
TEST_F(TextCanvas, CalcRectMeasuresWithoutDrawing) {
    RECT r{5, 6, 5, 6};
    const int height = DrawTextW(canvas.dc(), u"Powered by", -1, &r, DT_CALCRECT | DT_SINGLELINE);
    const SIZE size = extent(u"Powered by");
    EXPECT_EQ(r.right - r.left, size.cx);
    EXPECT_EQ(r.bottom - r.top, size.cy);
    EXPECT_EQ(height, size.cy);
    EXPECT_EQ(inked().right, 0);
}

// useFont clears the canvas, so each count measures one drawing only. The underlined ink must
// reach at least as low as the plain ink, and bold must ink more pixels.
TEST_F(TextCanvas, UnderlineAndWeightChangeThePixels) {
    RECT r{10, 10, 190, 70};
    DrawTextW(canvas.dc(), u"Powered by", -1, &r, DT_SINGLELINE);
    const int plain = canvas.countPixelsOtherThan(0xFFFFFF);
    const RECT plainInk = inked();
    useFont(-14, /*underline=*/true);
    DrawTextW(canvas.dc(), u"Powered by", -1, &r, DT_SINGLELINE);
    EXPECT_GT(canvas.countPixelsOtherThan(0xFFFFFF), plain);
    EXPECT_GT(inked().bottom, plainInk.bottom - 1) << "the line lies under the text";
    useFont(-14, false, FW_BOLD);
    DrawTextW(canvas.dc(), u"Powered by", -1, &r, DT_SINGLELINE);
    EXPECT_GT(canvas.countPixelsOtherThan(0xFFFFFF), plain);
}

// With an opaque background the whole character cell is painted, so the ink bounds must equal the
// extent rectangle at (10, 10) exactly. The cell's corner pixel is background blue, and some pixel
// inside must be red.
TEST_F(TextCanvas, TextColourAndOpaqueBackgroundAreUsed) {
    SetTextColor(canvas.dc(), RGB(255, 0, 0));
    SetBkMode(canvas.dc(), OPAQUE);
    SetBkColor(canvas.dc(), RGB(0, 0, 255));
    TextOutW(canvas.dc(), 10, 10, u"H", 1);
    const SIZE size = extent(u"H");
    EXPECT_EQ(inked(), (RECT{10, 10, 10 + size.cx, 10 + size.cy}));
    bool red = false;
    for (int y = 10; y < 10 + size.cy; ++y)
        for (int x = 10; x < 10 + size.cx; ++x)
            red = red || canvas.pixel(x, y) == 0xFF0000;
    EXPECT_TRUE(red);
    EXPECT_EQ(canvas.pixel(10, 10), 0x0000FFu);
}

// The string has a low surrogate followed by an unpaired high surrogate. Each must draw as a
// replacement character, so the string measures wider than without them. The second drawing,
// placed in the lower half, must still produce ink at or below row 40.
TEST_F(TextCanvas, ALoneSurrogateDrawsAndLaterDrawingStillWorks) {
    const std::u16string odd = u"clip\xDC80\xD800.divx";
    RECT r{0, 0, 200, 40};
    EXPECT_GT(DrawTextW(canvas.dc(), odd.c_str(), static_cast<int>(odd.size()), &r,
                        DT_SINGLELINE | DT_NOPREFIX),
              0);
    EXPECT_GT(extent(odd).cx, extent(u"clip.divx").cx) << "the replacement characters count";
    EXPECT_NE(inked().right, 0);
    canvas.fill(kWhite);
    RECT below{0, 40, 200, 80};
    DrawTextW(canvas.dc(), u"next", -1, &below, DT_SINGLELINE);
    EXPECT_GE(inked().top, 40);
    EXPECT_NE(inked().right, 0);
}

// Without DT_NOPREFIX the & is hidden and the text measures as Open. With it the & is measured as
// well.
TEST_F(TextCanvas, PrefixesAreHiddenUnlessNoPrefix) {
    RECT withPrefix{0, 0, 0, 0};
    DrawTextW(canvas.dc(), u"&Open", -1, &withPrefix, DT_CALCRECT | DT_SINGLELINE);
    RECT noPrefix{0, 0, 0, 0};
    DrawTextW(canvas.dc(), u"&Open", -1, &noPrefix, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_EQ(withPrefix.right, extent(u"Open").cx);
    EXPECT_EQ(noPrefix.right, extent(u"&Open").cx);
}

// Both \r\n and a lone \n break lines, so three lines give three line heights.
TEST_F(TextCanvas, LinesStackWithoutSingleLine) {
    RECT r{0, 0, 0, 0};
    const int height = DrawTextW(canvas.dc(), u"one\r\ntwo\nthree", -1, &r, DT_CALCRECT);
    EXPECT_EQ(height, 3 * extent(u"x").cy);
}

// A face that is not installed must still yield a font that draws. A null description must fail.
TEST(Fonts, UnknownFacesFallBackAndNullDescriptionsFail) {
    LOGFONTW description = defaultGuiLogFont();
    const std::u16string face = u"MS Shell Dlg";
    std::copy(face.begin(), face.end(), description.lfFaceName);
    HFONT font = CreateFontIndirectW(&description);
    ASSERT_NE(font, nullptr);
    DibCanvas canvas(60, 20);
    canvas.fill(RGB(255, 255, 255));
    SelectObject(canvas.dc(), font);
    RECT r{0, 0, 60, 20};
    DrawTextW(canvas.dc(), u"Open", -1, &r, DT_SINGLELINE);
    EXPECT_GT(canvas.countPixelsOtherThan(0xFFFFFF), 0);
    SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
    EXPECT_TRUE(DeleteObject(font));
    EXPECT_EQ(CreateFontIndirectW(nullptr), nullptr);
}

// Null DC, text, rectangle or size arguments make each call fail. For GetTextExtentPoint32W a
// count of -1 is an error, while DrawTextW takes -1 to mean a null-terminated string.
TEST(Text, BadArgumentsFail) {
    DibCanvas canvas(10, 10);
    RECT r{0, 0, 10, 10};
    SIZE size{};
    EXPECT_EQ(DrawTextW(nullptr, u"x", -1, &r, 0), 0);
    EXPECT_EQ(DrawTextW(canvas.dc(), nullptr, -1, &r, 0), 0);
    EXPECT_EQ(DrawTextW(canvas.dc(), u"x", -1, nullptr, 0), 0);
    EXPECT_FALSE(GetTextExtentPoint32W(nullptr, u"x", 1, &size));
    EXPECT_FALSE(GetTextExtentPoint32W(canvas.dc(), u"x", 1, nullptr));
    EXPECT_FALSE(GetTextExtentPoint32W(canvas.dc(), u"x", -1, &size));
    EXPECT_FALSE(TextOutW(canvas.dc(), 0, 0, nullptr, 1));
}

} // namespace
