/*
 * Table-driven checks of PtInRect: each Hit names a case, a rectangle given as left, top, right
 * and bottom, a point, and whether that point must count as inside. The cases pin down the
 * half-open rule, where left and top edges belong to the rectangle and right and bottom edges do
 * not, so empty and inverted rectangles contain no point. A null rectangle contains nothing
 * either.
 */
#include "platform/types.h"

#include <gtest/gtest.h>

namespace {

struct Hit {
    const char* what;
    RECT rect;
    POINT point;
    bool inside;
};

class PointInRect : public testing::TestWithParam<Hit> {};

TEST_P(PointInRect, TakesTheLeftAndTopEdgesButNotTheRightAndBottom) {
    const Hit& c = GetParam();
    EXPECT_EQ(PtInRect(&c.rect, c.point), c.inside ? TRUE : FALSE) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PointInRect,
    testing::Values(Hit{"middle", {10, 20, 30, 40}, {15, 25}, true},
                    Hit{"top-left corner", {10, 20, 30, 40}, {10, 20}, true},
                    Hit{"last pixel", {10, 20, 30, 40}, {29, 39}, true},
                    Hit{"right edge", {10, 20, 30, 40}, {30, 25}, false},
                    Hit{"bottom edge", {10, 20, 30, 40}, {15, 40}, false},
                    Hit{"left of it", {10, 20, 30, 40}, {9, 25}, false},
                    Hit{"above it", {10, 20, 30, 40}, {15, 19}, false},
                    Hit{"negative coordinates", {-30, -40, -10, -20}, {-30, -21}, true},
                    Hit{"empty", {10, 20, 10, 40}, {10, 25}, false},
                    Hit{"inverted", {30, 40, 10, 20}, {15, 25}, false}));

TEST(PointInNoRect, IsOutside) {
    EXPECT_FALSE(PtInRect(nullptr, POINT{0, 0}));
}

} // namespace
