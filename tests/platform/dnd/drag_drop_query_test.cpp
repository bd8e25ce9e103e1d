#include <gtest/gtest.h>
// Only after gtest: the None and Bool macros of X11 would break its headers.
#include "platform/dnd/Dnd.h"
#include "platform/dragdrop.h"

namespace {

constexpr UINT kCount = 0xFFFFFFFF;

class DropQueryTest : public testing::Test {
protected:
    void TearDown() override { DragFinish(drop); }

    HDROP drop =
        createDropHandle({u"/tmp/first.divx", u"/tmp/\u00e9t\u00e9", u""}, POINT{12, -3}, false);
};

TEST_F(DropQueryTest, CountsAndLengthsWithoutBuffer) {
    EXPECT_EQ(DragQueryFileW(drop, kCount, nullptr, 0), 3u);
    WCHAR ignored[4] = u"abc";
    EXPECT_EQ(DragQueryFileW(drop, kCount, ignored, 4), 3u);
    EXPECT_EQ(std::u16string(ignored), u"abc");
    EXPECT_EQ(DragQueryFileW(drop, 0, nullptr, 0), 15u);
    EXPECT_EQ(DragQueryFileW(drop, 1, nullptr, 99), 8u);
    EXPECT_EQ(DragQueryFileW(drop, 2, nullptr, 0), 0u);
}

TEST_F(DropQueryTest, CopiesWholePathWithTerminator) {
    WCHAR buffer[MAX_PATH];
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    EXPECT_EQ(DragQueryFileW(drop, 1, buffer, MAX_PATH), 8u);
    EXPECT_EQ(std::u16string(buffer), u"/tmp/\u00e9t\u00e9");
    EXPECT_EQ(DragQueryFileW(drop, 0, buffer, 16), 15u); // exactly room for the terminator
    EXPECT_EQ(std::u16string(buffer), u"/tmp/first.divx");
}

TEST_F(DropQueryTest, TruncatesIntoSmallBufferAndTerminates) {
    struct Case {
        UINT size;
        UINT copied;
        std::u16string text;
    };
    for (const Case& test : {Case{15, 14, u"/tmp/first.div"}, Case{5, 4, u"/tmp"}, Case{2, 1, u"/"},
                             Case{1, 0, u""}}) {
        WCHAR buffer[20];
        std::fill(std::begin(buffer), std::end(buffer), u'#');
        EXPECT_EQ(DragQueryFileW(drop, 0, buffer, test.size), test.copied) << test.size;
        EXPECT_EQ(std::u16string(buffer), test.text) << test.size;
        EXPECT_EQ(buffer[test.size], u'#') << "wrote past the buffer of " << test.size;
    }
}

TEST_F(DropQueryTest, ZeroSizeWritesNothing) {
    WCHAR buffer[2] = {u'#', u'#'};
    EXPECT_EQ(DragQueryFileW(drop, 0, buffer, 0), 0u);
    EXPECT_EQ(buffer[0], u'#');
}

TEST_F(DropQueryTest, IndexPastTheEndGivesZero) {
    WCHAR buffer[8] = u"keep";
    EXPECT_EQ(DragQueryFileW(drop, 3, buffer, 8), 0u);
    EXPECT_EQ(DragQueryFileW(drop, 0xFFFFFFFE, nullptr, 0), 0u);
    EXPECT_EQ(std::u16string(buffer), u"keep");
}

TEST_F(DropQueryTest, PointIsTheDropPoint) {
    POINT point{};
    EXPECT_EQ(DragQueryPoint(drop, &point), FALSE); // outside the client area
    EXPECT_EQ(point.x, 12);
    EXPECT_EQ(point.y, -3);
    EXPECT_EQ(DragQueryPoint(drop, nullptr), FALSE);
    const HDROP inside = createDropHandle({u"/a"}, POINT{5, 6}, true);
    EXPECT_EQ(DragQueryPoint(inside, &point), TRUE);
    EXPECT_EQ(point.x, 5);
    DragFinish(inside);
}

TEST(DropHandleTest, BadHandlesReadAsEmpty) {
    const HDROP freed = createDropHandle({u"/a"}, POINT{}, true);
    DragFinish(freed);
    int local = 0;
    const HDROP forged = reinterpret_cast<HDROP>(&local);
    for (const HDROP bad : {HDROP{}, freed, forged}) {
        WCHAR buffer[4] = u"abc";
        POINT point{7, 7};
        EXPECT_EQ(DragQueryFileW(bad, kCount, nullptr, 0), 0u);
        EXPECT_EQ(DragQueryFileW(bad, 0, buffer, 4), 0u);
        EXPECT_EQ(std::u16string(buffer), u"abc");
        EXPECT_EQ(DragQueryPoint(bad, &point), FALSE);
        EXPECT_EQ(point.x, 7);
        DragFinish(bad); // a second finish, a null and a forged handle are ignored
    }
}

} // namespace
