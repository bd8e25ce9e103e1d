// The title for each player state and file name, without a window: the name
// joins the product name only while a file plays or is paused, goes in as it
// is, and a long title is cut without splitting a character.
#include "app/WindowTitle.h"

#include <gtest/gtest.h>

namespace {

const std::u16string kClip = u"clip.divx";
const std::u16string kWithClip = u"Quorvid - clip.divx";
// A character outside the basic plane: two UTF-16 units.
const std::u16string kClapper = u"\U0001F3AC";
// The units of " - " and the product name before the file name.
constexpr std::size_t kPrefix = 10;

struct TitleCase {
    const char* name;
    int state;
    std::u16string fileName;
    std::u16string expected;
};

TEST(WindowTitle, ShowsTheFileNameOnlyWhilePlayingOrPaused) {
    const TitleCase cases[] = {
        {"nothing", 0, kClip, u"Quorvid"},
        {"opening", 1, kClip, u"Quorvid"},
        {"buffering", 2, kClip, u"Quorvid"},
        {"playing", 3, kClip, kWithClip},
        {"paused", 4, kClip, kWithClip},
        {"stopped", 5, kClip, u"Quorvid"},
        {"ended", 6, kClip, u"Quorvid"},
        {"error", 7, kClip, u"Quorvid"},
        {"playing, no name", 3, u"", u"Quorvid"},
        {"paused, no name", 4, u"", u"Quorvid"},
        {"unknown state", 8, kClip, u"Quorvid"},
        {"negative state", -1, kClip, u"Quorvid"},
        {"percent signs", 3, u"100% %s%n%d%%.divx", u"Quorvid - 100% %s%n%d%%.divx"},
        {"backslashes stay", 3, u"a\\b.divx", u"Quorvid - a\\b.divx"},
    };
    for (const TitleCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(titleFor(c.state, c.fileName), c.expected);
    }
}

struct CutCase {
    const char* name;
    std::u16string fileName;
    std::size_t expectedLength;
};

// Names whose title passes the capacity at an ordinary character, inside a
// surrogate pair, just after one, and at an unpaired surrogate (a byte of a
// name that was not UTF-8).
TEST(WindowTitle, LongTitleIsCutAtACharacterBoundary) {
    const std::size_t fill = kTitleCapacity - kPrefix;
    const CutCase cases[] = {
        {"very long name", std::u16string(100000, u'a'), kTitleCapacity},
        {"exactly full", std::u16string(fill, u'a'), kTitleCapacity},
        {"pair across the cut", std::u16string(fill - 1, u'a') + kClapper + u"b",
         kTitleCapacity - 1},
        {"pair just before the cut", std::u16string(fill - 2, u'a') + kClapper + u"bcd",
         kTitleCapacity},
        {"unpaired low surrogate at the end", std::u16string(fill - 1, u'a') + u"\xDCFF" + u"b",
         kTitleCapacity},
    };
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::u16string title = titleFor(3, c.fileName);
        ASSERT_EQ(title.size(), c.expectedLength);
        EXPECT_EQ(title, (u"Quorvid - " + c.fileName).substr(0, c.expectedLength));
        const char16_t last = title.back();
        EXPECT_FALSE(last >= 0xD800 && last <= 0xDBFF) << "ends inside a pair";
    }
}

} // namespace
