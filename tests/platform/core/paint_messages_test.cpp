// When WM_PAINT comes and what it covers: after the X server exposes a
// window, after InvalidateRect, never before the posted messages, and not at
// all once validated.
#include "tests/platform/core/PaintTestSupport.h"

namespace {

using PaintMessages = PaintTest;

// Mapping the window exposes all of it, so the last paint is expected to cover the full 160 by 90
// client area from the origin.
TEST_F(PaintMessages, MappingPaintsTheWholeClientArea) {
    const HWND window = makeShownWindow(u"PaintClass", 900, 700, 160, 90);
    windows.push_back(window);
    ASSERT_TRUE(pumpUntil([&] { return !paints.empty() && !hasPendingPaint(window); }));
    EXPECT_EQ(paints.back().rcPaint, (RECT{0, 0, 160, 90}));
    EXPECT_NE(paints.back().hdc, nullptr);
}

TEST_F(PaintMessages, UncoveringPaintsTheUncoveredPart) {
    // Measured from below's origin at (900, 700), the cover at (950, 720), 50 by 40, spans (50,
    // 20) to (100, 60), which is the rectangle the paint must report once the cover is hidden.
    const HWND below = paintedWindow(u"PaintClass", 900, 700, 200, 150);
    const HWND cover = paintedWindow(u"PaintClass", 950, 720, 50, 40);
    // Below starts with no paint pending, so any paint it receives comes from hiding the cover.
    ASSERT_FALSE(hasPendingPaint(below));

    ShowWindow(cover, SW_HIDE);
    ASSERT_TRUE(pumpUntil([&] { return !paints.empty() && !hasPendingPaint(below); }));
    // Only below is repainted; the hidden cover receives no WM_PAINT.
    ASSERT_EQ(receivedOf(WM_PAINT).size(), 1u);
    EXPECT_EQ(receivedOf(WM_PAINT)[0].window, below);
    EXPECT_EQ(paints[0].rcPaint, (RECT{50, 20, 100, 60}));
}

// Each posted message posts the next one from its handler: the paint must
// wait for the whole chain, not slip in between two rounds of the loop.
TEST_F(PaintMessages, PaintWaitsUntilThePostedMessagesAreHandled) {
    const HWND window = paintedWindow(u"PaintClass", 900, 700, 200, 150);
    // The handler of WM_USER with wParam n posts n + 1 while n is below 5, so five WM_USER
    // messages run in all, and the WM_USER + 1 posted up front falls between the first and the
    // second.
    constexpr WPARAM chain = 5;
    // The previous hook is copied here (auto drops the reference), and every call is passed on to
    // it after the chain step.
    auto paint = extraHandling();
    extraHandling() = [&](HWND w, UINT message, WPARAM wParam, LPARAM lParam, bool* handled) {
        if (message == WM_USER && wParam < chain)
            PostMessageW(w, WM_USER, wParam + 1, 0);
        return paint(w, message, wParam, lParam, handled);
    };
    PostMessageW(window, WM_USER, 1, 0);
    PostMessageW(window, WM_USER + 1, 0, 0);
    // FALSE asks for no erase, so WM_ERASEBKGND has no place in the expected order.
    InvalidateRect(window, nullptr, FALSE);
    EXPECT_TRUE(received().empty()) << "InvalidateRect only marks the window";

    ASSERT_TRUE(pumpUntil([&] { return !paints.empty(); }));
    std::vector<UINT> order;
    // WM_USER messages are renamed WM_USER + 10 + wParam, so the chain's steps (11 to 15) read
    // apart from the WM_USER + 1 posted on its own.
    for (const Received& r : received())
        order.push_back(r.message == WM_USER ? static_cast<UINT>(WM_USER + 10 + r.wParam)
                                             : r.message);
    const std::vector<UINT> expected{WM_USER + 11, WM_USER + 1,  WM_USER + 12, WM_USER + 13,
                                     WM_USER + 14, WM_USER + 15, WM_PAINT};
    EXPECT_EQ(order, expected);
}

struct InvalidationCase {
    const char* name;
    std::vector<RECT> rects; // a null rectangle where left is -1
    RECT painted;
};

class Invalidation : public PaintTest, public ::testing::WithParamInterface<InvalidationCase> {};

TEST_P(Invalidation, OnePaintCoversTheBoundingBox) {
    const HWND window = paintedWindow(u"PaintClass", 900, 700, 200, 150);
    // Each call must succeed, the whole-window one included.
    for (const RECT& rect : GetParam().rects)
        EXPECT_TRUE(InvalidateRect(window, rect.left == -1 ? nullptr : &rect, FALSE));
    RECT update{};
    // The update region already holds the combined area before any paint, so GetUpdateRect reports
    // the bounding box with no pumping.
    EXPECT_TRUE(GetUpdateRect(window, &update, FALSE));
    EXPECT_EQ(update, GetParam().painted);

    ASSERT_TRUE(pumpUntil([&] { return !paints.empty() && !hasPendingPaint(window); }));
    // However many InvalidateRect calls were made, a single WM_PAINT is expected, after which the
    // update rectangle reads as empty and all zeros.
    EXPECT_EQ(paints.size(), 1u);
    EXPECT_EQ(paints[0].rcPaint, GetParam().painted);
    EXPECT_FALSE(paints[0].fErase);
    EXPECT_FALSE(GetUpdateRect(window, &update, FALSE));
    EXPECT_EQ(update, (RECT{}));
}

// For two, the box takes the smaller left and top and the larger right and bottom of {10, 20, 30,
// 40} and {50, 5, 60, 25}, giving {10, 5, 60, 40}; in empty_then_one, {5, 5, 5, 9} has zero width
// and adds nothing.
INSTANTIATE_TEST_SUITE_P(
    Rectangles, Invalidation,
    ::testing::Values(InvalidationCase{"one", {{10, 20, 30, 40}}, {10, 20, 30, 40}},
                      InvalidationCase{"two", {{10, 20, 30, 40}, {50, 5, 60, 25}}, {10, 5, 60, 40}},
                      InvalidationCase{"whole", {{-1, 0, 0, 0}}, {0, 0, 200, 150}},
                      InvalidationCase{
                          "empty_then_one", {{5, 5, 5, 9}, {1, 2, 3, 4}}, {1, 2, 3, 4}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(PaintMessages, EmptyRectangleAloneLeavesTheWindowValid) {
    const HWND window = paintedWindow(u"PaintClass", 900, 700, 200, 150);
    // Left and right are both 40, so the rectangle has zero width; InvalidateRect still succeeds
    // but marks nothing, even though an erase is asked for.
    const RECT empty{40, 40, 40, 80};
    EXPECT_TRUE(InvalidateRect(window, &empty, TRUE));
    EXPECT_FALSE(GetUpdateRect(window, nullptr, FALSE));
    EXPECT_FALSE(hasPendingPaint(window));
}

struct ValidationCase {
    const char* name;
    bool whole;     // ValidateRect(window, nullptr)
    RECT validated; // otherwise
    bool stillPaints;
};

class Validation : public PaintTest, public ::testing::WithParamInterface<ValidationCase> {};

TEST_P(Validation, StopsAPendingPaintOnlyWhenItCoversTheInvalidArea) {
    const HWND window = paintedWindow(u"PaintClass", 900, 700, 200, 150);
    const RECT invalid{10, 10, 50, 50};
    InvalidateRect(window, &invalid, TRUE);
    // ValidateRect removes its rectangle from the invalid square from 10 to 50; a paint stays due
    // only if some part of that square is left.
    EXPECT_TRUE(ValidateRect(window, GetParam().whole ? nullptr : &GetParam().validated));
    EXPECT_EQ(hasPendingPaint(window), GetParam().stillPaints);

    // A message posted after the checks comes back before any paint would:
    // once it is handled, whatever paint was due has been dispatched too.
    PostMessageW(window, WM_USER, 0, 0);
    ASSERT_TRUE(
        pumpUntil([&] { return wasReceived(window, WM_USER) && !hasPendingPaint(window); }));
    EXPECT_EQ(paints.size(), GetParam().stillPaints ? 1u : 0u);
    // The erase was requested by InvalidateRect, so WM_ERASEBKGND is expected exactly when the
    // paint happens.
    EXPECT_EQ(wasReceived(window, WM_ERASEBKGND), GetParam().stillPaints);
}

// The part case leaves the strip from x = 30 to 50 invalid; the elsewhere case has left greater
// than right, so it removes nothing.
INSTANTIATE_TEST_SUITE_P(Rectangles, Validation,
                         ::testing::Values(ValidationCase{"whole", true, {}, false},
                                           ValidationCase{"covering", false, {0, 0, 60, 60}, false},
                                           ValidationCase{"exact", false, {10, 10, 50, 50}, false},
                                           ValidationCase{"part", false, {10, 10, 30, 50}, true},
                                           ValidationCase{
                                               "elsewhere", false, {900, 700, 120, 120}, true}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(PaintMessages, UpdateWindowPaintsAtOnceAndOnlyWhenInvalid) {
    const HWND window = paintedWindow(u"PaintClass", 900, 700, 200, 150);
    // On a valid window UpdateWindow succeeds but sends nothing.
    EXPECT_TRUE(UpdateWindow(window));
    EXPECT_TRUE(paints.empty()) << "a valid window is not painted";

    const RECT rect{5, 6, 70, 80};
    InvalidateRect(window, &rect, FALSE);
    EXPECT_TRUE(UpdateWindow(window));
    // No pumping happens between the call and this check, so a recorded paint shows that it was
    // sent synchronously.
    ASSERT_EQ(paints.size(), 1u) << "painted before UpdateWindow returned";
    EXPECT_EQ(paints[0].rcPaint, rect);
    EXPECT_FALSE(hasPendingPaint(window));
}

TEST_F(PaintMessages, ForeignAndNullWindowsAreRefused) {
    PAINTSTRUCT paint;
    // fErase is set beforehand so the test can see the failed BeginPaint clear it.
    paint.fErase = TRUE;
    EXPECT_EQ(BeginPaint(nullptr, &paint), nullptr);
    EXPECT_EQ(paint.hdc, nullptr);
    EXPECT_FALSE(paint.fErase);
    // The X root window maps to a handle this platform did not create, and each call on it must
    // fail.
    const HWND root = hwndFromXid(DefaultRootWindow(x11Display()));
    EXPECT_FALSE(InvalidateRect(root, nullptr, TRUE));
    EXPECT_FALSE(ValidateRect(root, nullptr));
    EXPECT_FALSE(UpdateWindow(nullptr));
    EXPECT_FALSE(GetUpdateRect(root, nullptr, FALSE));
}

} // namespace
