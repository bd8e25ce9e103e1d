// The background erase of BeginPaint: asked for by InvalidateRect (and by
// the X server's exposures), sent as WM_ERASEBKGND with the paint's device
// context, filled by DefWindowProc with the class brush, read back as pixels.
#include "tests/platform/core/PaintTestSupport.h"

namespace {

// This colour differs from both class brushes, so a pixel that still shows it was reached by no
// erase.
constexpr COLORREF kMarker = RGB(200, 30, 60);

void registerBrushClass(LPCWSTR name, HBRUSH brush) {
    WNDCLASSEXW info{};
    info.cbSize = sizeof info;
    info.lpfnWndProc = recordingProcedure;
    info.hbrBackground = brush;
    info.lpszClassName = name;
    RegisterClassExW(&info);
}

struct EraseCase {
    const char* name;
    LPCWSTR className;
    bool erase;
    std::uint32_t expected; // the pixel after the paint; 0 for the marker
};

// The three classes are registered once for the whole suite; TearDownTestSuite unregisters them
// before it deletes the two solid brushes they use.
class PaintErase : public PaintTest, public ::testing::WithParamInterface<EraseCase> {
protected:
    static void SetUpTestSuite() {
        green = CreateSolidBrush(RGB(10, 200, 30));
        blue = CreateSolidBrush(RGB(0x30, 0x40, 0xF0));
        registerBrushClass(u"GreenBrushClass", green);
        registerBrushClass(u"BlueBrushClass", blue);
        // Win32 lets a class background be a system colour index plus one in place of a brush
        // handle.
        registerBrushClass(u"WindowBrushClass", reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    }
    static void TearDownTestSuite() {
        for (LPCWSTR name : {u"GreenBrushClass", u"BlueBrushClass", u"WindowBrushClass"})
            UnregisterClassW(name, nullptr);
        DeleteObject(green);
        DeleteObject(blue);
    }

    // Covers the client area with the marker colour through a window DC.
    static void paintMarker(HWND window) {
        // The marker is drawn outside any paint, so it is in place before the invalidation under
        // test.
        HDC dc = GetDC(window);
        HBRUSH brush = CreateSolidBrush(kMarker);
        RECT rect{};
        GetClientRect(window, &rect);
        FillRect(dc, &rect, brush);
        DeleteObject(brush);
        ReleaseDC(window, dc);
    }

    static inline HBRUSH green = nullptr;
    static inline HBRUSH blue = nullptr;
};

TEST_P(PaintErase, BeginPaintErasesWithTheClassBrushWhenAsked) {
    const EraseCase& c = GetParam();
    const HWND window = paintedWindow(c.className, 900, 700, 120, 80);
    paintMarker(window);
    ASSERT_EQ(windowPixel(window, 60, 40), rgbOf(kMarker));

    // The pixel read at (60, 40) lies inside this rectangle, which spans 20 to 100 across and 10
    // to 70 down, so it shows what the erase, or the lack of one, left there.
    const RECT rect{20, 10, 100, 70};
    InvalidateRect(window, &rect, c.erase ? TRUE : FALSE);
    ASSERT_TRUE(pumpUntil([&] { return !paints.empty(); }));

    const auto erases = receivedOf(WM_ERASEBKGND);
    ASSERT_EQ(erases.size(), c.erase ? 1u : 0u);
    if (c.erase) {
        EXPECT_EQ(reinterpret_cast<HDC>(erases[0].wParam), paints[0].hdc)
            << "the background is erased on the paint's own device context";
    }
    // The test expects fErase to be false in every case: with an erase the default procedure has
    // already filled the background, and without one no erase was asked for.
    EXPECT_FALSE(paints[0].fErase) << "DefWindowProc erased it";
    // A zero in the case selects the marker, because without an erase the pixel keeps RGB(200, 30,
    // 60); the green brush RGB(10, 200, 30) reads back as 0x0AC81E.
    const std::uint32_t expected = c.expected != 0 ? c.expected : rgbOf(kMarker);
    EXPECT_EQ(windowPixel(window, 60, 40), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Brushes, PaintErase,
    ::testing::Values(EraseCase{"solid_brush", u"GreenBrushClass", true, 0x0AC81E},
                      EraseCase{"system_colour", u"WindowBrushClass", true, 0xFFFFFF},
                      EraseCase{"no_erase", u"GreenBrushClass", false, 0}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(PaintTest, BackgroundLeftToThePainterWhenNothingErasesIt) {
    // With no class brush, the default handling of WM_ERASEBKGND has nothing to fill and returns
    // 0, so fErase stays TRUE for the WM_PAINT handler.
    const HWND window = paintedWindow(u"PaintClass", 900, 700, 120, 80); // no class brush
    InvalidateRect(window, nullptr, TRUE);
    ASSERT_TRUE(pumpUntil([&] { return !paints.empty(); }));
    EXPECT_EQ(receivedOf(WM_ERASEBKGND).size(), 1u);
    EXPECT_TRUE(paints[0].fErase) << "WM_ERASEBKGND returned 0";
}

TEST_F(PaintErase, ExposureErasesToo) {
    const HWND window = makeShownWindow(u"BlueBrushClass", 900, 700, 120, 80);
    windows.push_back(window);
    // Showing the window makes the X server expose it, and waiting until no paint is pending
    // ensures that both the erase and the paint for that exposure have run.
    ASSERT_TRUE(pumpUntil([&] { return !paints.empty() && !hasPendingPaint(window); }));
    EXPECT_TRUE(wasReceived(window, WM_ERASEBKGND));
    // 0x3040F0 is the blue brush RGB(0x30, 0x40, 0xF0); (119, 79) is the last pixel of the 120 by
    // 80 client area, so the two reads span the whole area.
    EXPECT_EQ(windowPixel(window, 5, 5), 0x3040F0u);
    EXPECT_EQ(windowPixel(window, 119, 79), 0x3040F0u);
}

} // namespace
