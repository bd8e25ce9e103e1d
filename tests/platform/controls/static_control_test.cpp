/*
 * Tests the STATIC window class on a ControlTest fixture. Each test creates statics as children of
 * the fixture's parent, then pumps messages until the drawn pixels or the recorded messages show
 * the expected result. Pixels are read back through pixelsIn and pixelAt, and messages through
 * receivedOf and commandsFrom. StaticControl can make the parent answer WM_CTLCOLORSTATIC with red
 * text on no background, so a reddish pixel marks text. The parameterised suites reuse that answer
 * to check where colours come from and where aligned text lands.
 */
#include "platform/controls.h"
#include "tests/platform/controls/ControlTestSupport.h"

#include <algorithm>

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);

// Takes a pixel packed as 0xRRGGBB and allows for antialiased edges: 0xFF2020 passes, while
// 0x804040 fails on red.
bool reddish(std::uint32_t p) {
    return (p >> 16) > 150 && ((p >> 8) & 0xFF) < 100 && (p & 0xFF) < 100;
}
// Black text passes; the 0xF0F0F0 face and the red text both fail.
bool dark(std::uint32_t p) {
    return (p >> 16) < 100 && ((p >> 8) & 0xFF) < 100 && (p & 0xFF) < 100;
}

class StaticControl : public ControlTest {
protected:
    // The parent colours its statics: red text, no background.
    void answerRedOnNothing() {
        // For any other message it returns 0 and leaves *handled as it was, so the control's own
        // handling goes on.
        answer = [](HWND, UINT message, WPARAM wParam, LPARAM, bool* handled) -> LRESULT {
            if (message != WM_CTLCOLORSTATIC)
                return 0;
            *handled = true;
            SetTextColor(reinterpret_cast<HDC>(wParam), kRed);
            SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
            // A null brush leaves the control's background unfilled, so the parent's colour shows
            // through behind the red text.
            return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
        };
    }

    void clickAt(POINT point) {
        input.moveTo(point.x, point.y);
        input.click(1);
    }
};

TEST_F(StaticControl, OnlyANotifyingStaticReportsItsClickToItsParent) {
    // Only the second has SS_NOTIFY; the ids 41 and 42 tell their WM_COMMAND reports apart.
    const HWND plain = child(u"STATIC", u"plain", SS_LEFT, {10, 10, 110, 30}, 41);
    const HWND notifying = child(u"STATIC", u"link", SS_NOTIFY, {10, 50, 110, 70}, 42);
    ASSERT_TRUE(plain && notifying);
    // Clicks are only sent once the later child is mapped, so neither lands on whatever lies under
    // an unmapped window.
    ASSERT_TRUE(pumpUntil([&] { return isViewable(notifying); }));

    // onScreen maps parent client points to the screen: (20,20) falls in the plain static, (20,60)
    // in the notifying one.
    clickAt(onScreen(20, 20));
    clickAt(onScreen(20, 60));
    // Input arrives in order: once the second click is reported, the first was handled.
    ASSERT_TRUE(pumpUntil([&] { return !commandsFrom(notifying).empty(); }));
    const std::vector<Received> commands = commandsFrom(notifying);
    ASSERT_EQ(commands.size(), 1u);
    // The low word is the control id and the high word is the notification code.
    EXPECT_EQ(commands[0].wParam, MAKEWPARAM(42, STN_CLICKED));
    EXPECT_TRUE(commandsFrom(plain).empty());
    EXPECT_NE(GetFocus(), notifying) << "a static takes no focus";
}

struct ColourCase {
    const char* name;
    bool parentAnswers;
    std::uint32_t background;
    bool (*isText)(std::uint32_t);
};

class StaticColours : public StaticControl, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(StaticColours, TextAndBackgroundComeFromTheParentsAnswer) {
    if (GetParam().parentAnswers)
        answerRedOnNothing();
    const RECT area{20, 20, 140, 44};
    const HWND label = child(u"STATIC", u"HHHH", SS_LEFT, area, 7);
    ASSERT_NE(label, nullptr);
    ASSERT_TRUE(pumpUntil([&] {
        const auto pixels = pixelsIn(parent, area);
        return std::any_of(pixels.begin(), pixels.end(), GetParam().isText);
    })) << "text in the expected colour";
    // Two pixels in from the bottom-right corner lies past the four letters, so it shows only the
    // background: the parent's colour under the null brush, or the 0xF0F0F0 face by default.
    EXPECT_EQ(pixelAt(parent, area.right - 2, area.bottom - 2), GetParam().background);
    EXPECT_TRUE(receivedOf(WM_CTLCOLORSTATIC).size() >= 1);
    // The first request must come from the parent, with the control's handle in lParam.
    const Received asked = receivedOf(WM_CTLCOLORSTATIC).front();
    EXPECT_EQ(asked.window, parent);
    EXPECT_EQ(asked.lParam, reinterpret_cast<LPARAM>(label));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StaticColours,
    ::testing::Values(ColourCase{"RedOnTheParentsBackground", true, rgbOf(kParentColor), reddish},
                      ColourCase{"DefaultBlackOnButtonFace", false, 0xF0F0F0, dark}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

struct AlignmentCase {
    const char* name;
    LONG style;
    bool (*placed)(int first, int last, int width);
};

class StaticAlignment : public StaticControl,
                        public ::testing::WithParamInterface<AlignmentCase> {};

TEST_P(StaticAlignment, TextSitsWhereTheStyleSays) {
    answerRedOnNothing();
    const RECT area{20, 20, 220, 44};
    // Two short letters in a 200-pixel-wide control leave room for the alignment to show.
    ASSERT_NE(child(u"STATIC", u"HH", GetParam().style, area, 8), nullptr);
    int first = -1;
    int last = -1;
    ASSERT_TRUE(pumpUntil([&] {
        const auto pixels = pixelsIn(parent, area);
        for (size_t i = 0; i < pixels.size(); ++i) {
            if (!reddish(pixels[i]))
                continue;
            // Each row of the area is 200 pixels wide (220 - 20), so i % 200 is the column; for
            // example, i = 405 gives x = 5.
            const int x = static_cast<int>(i % 200);
            // first and last are captured by reference and never reset, so they hold the minimum
            // and maximum over every poll.
            first = first < 0 ? x : std::min(first, x);
            last = std::max(last, x);
        }
        return first >= 0;
    }));
    EXPECT_TRUE(GetParam().placed(first, last, 200)) << first << ".." << last;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StaticAlignment,
    ::testing::Values(AlignmentCase{"Left", SS_LEFT, [](int first, int, int) { return first < 6; }},
                      AlignmentCase{"Right", SS_RIGHT,
                                    [](int, int last, int w) { return last > w - 6; }},
                      AlignmentCase{"Center", SS_CENTER,
                                    [](int first, int last, int w) {
                                        // The text's midpoint must lie within 3 pixels of the
                                        // centre: first 90 and last 112 give |202 - 200| = 2.
                                        return first > 20 && std::abs(first + last - w) <= 6;
                                    }}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(StaticControl, BlackFrameDrawsAFrameAndLeavesTheInside) {
    const RECT area{30, 30, 90, 70};
    ASSERT_NE(child(u"STATIC", u"ignored", SS_BLACKFRAME, area, 9), nullptr);
    // The frame is drawn once its top-left pixel turns black; the other corners and edge midpoints
    // below must then be black too.
    ASSERT_TRUE(pixelBecomes(parent, 30, 30, RGB(0, 0, 0)));
    for (POINT corner : {POINT{89, 30}, POINT{30, 69}, POINT{89, 69}, POINT{60, 30}, POINT{30, 50}})
        EXPECT_EQ(pixelAt(parent, corner.x, corner.y), 0u) << corner.x << "," << corner.y;
    // This is the area one pixel inside the frame on every side.
    const auto inside = pixelsIn(parent, {31, 31, 89, 69});
    EXPECT_TRUE(std::all_of(inside.begin(), inside.end(), [](std::uint32_t p) {
        return p == rgbOf(kParentColor);
    })) << "no text, no fill";
}

TEST_F(StaticControl, NewTextIsDrawnWithoutAnyoneAskingForIt) {
    answerRedOnNothing();
    const RECT area{20, 20, 140, 44};
    // Empty text draws nothing red, and a WM_CTLCOLORSTATIC request proves that a paint has
    // already happened.
    const HWND label = child(u"STATIC", u"", SS_LEFT, area, 10);
    ASSERT_NE(label, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return !receivedOf(WM_CTLCOLORSTATIC).empty(); }));
    auto pixels = pixelsIn(parent, area);
    ASSERT_FALSE(std::any_of(pixels.begin(), pixels.end(), reddish));

    // No invalidation follows, so the redraw must come from the text change itself.
    ASSERT_TRUE(SetWindowTextW(label, u"HHHH"));
    EXPECT_TRUE(pumpUntil([&] {
        pixels = pixelsIn(parent, area);
        return std::any_of(pixels.begin(), pixels.end(), reddish);
    }));
}

TEST_F(StaticControl, TheFontSetByTheProgramIsTheOneDrawn) {
    answerRedOnNothing();
    const RECT area{10, 10, 90, 60};
    const HWND label = child(u"STATIC", u"H", SS_LEFT, area, 11);
    EXPECT_EQ(SendMessageW(label, WM_GETFONT, 0, 0), 0) << "none set: the default GUI font";
    LOGFONTW big = defaultGuiLogFont();
    // A negative lfHeight asks for a character height of 36 pixels.
    big.lfHeight = -36;
    HFONT font = CreateFontIndirectW(&big);
    // An lParam of TRUE asks the control to redraw with the new font.
    SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    EXPECT_EQ(SendMessageW(label, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(font));
    // The default font's letters end well above row 20 of the control.
    EXPECT_TRUE(pumpUntil([&] {
        // Only rows from 22 downwards are checked, which the big letter reaches and the default
        // one does not.
        const auto low = pixelsIn(parent, {area.left, area.top + 22, area.right, area.bottom});
        return std::any_of(low.begin(), low.end(), reddish);
    }));
    // The control does not own the font, so it is deleted only after the control is gone.
    DestroyWindow(label);
    DeleteObject(font);
}

} // namespace
