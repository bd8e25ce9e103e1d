#include "platform/text.h"

#include <gtest/gtest.h>
#include <random>

namespace {

struct Decoding {
    const char* what;
    std::string bytes;
    std::u16string text;
};

class TextDecoding : public testing::TestWithParam<Decoding> {};

TEST_P(TextDecoding, DecodesAndEncodesBackToTheSameBytes) {
    const Decoding& c = GetParam();
    EXPECT_EQ(fromUtf8(c.bytes), c.text);
    EXPECT_EQ(toUtf8(c.text), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextDecoding,
    testing::Values(Decoding{"ascii", "movie.divx", u"movie.divx"},
                    Decoding{"two and three bytes", "\xc3\xa9\xe2\x82\xac", u"\u00e9\u20ac"},
                    Decoding{"four bytes", "\xf0\x9f\x98\x80", u"\U0001F600"},
                    Decoding{"stray bytes", "a\xff\xfe", u"a\xdcff\xdcfe"},
                    Decoding{"cut-off sequence", "\xe2\x82", u"\xdce2\xdc82"},
                    Decoding{"overlong slash", "\xc0\xaf", u"\xdcc0\xdcaf"},
                    Decoding{"encoded surrogate", "\xed\xa0\x80", u"\xdced\xdca0\xdc80"},
                    Decoding{"beyond U+10FFFF", "\xf4\x90\x80\x80", u"\xdcf4\xdc90\xdc80\xdc80"}),
    [](const auto& testCase) {
        std::string name = testCase.param.what;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST(TextRoundTrip, EveryTwoByteStringSurvives) {
    for (int first = 0; first < 256; ++first) {
        for (int second = 0; second < 256; ++second) {
            const std::string bytes{static_cast<char>(first), static_cast<char>(second)};
            ASSERT_EQ(toUtf8(fromUtf8(bytes)), bytes) << first << " " << second;
        }
    }
}

TEST(TextRoundTrip, RandomByteStringsSurvive) {
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> byte(0, 255), length(0, 40);
    for (int i = 0; i < 20000; ++i) {
        std::string bytes(static_cast<std::size_t>(length(random)), '\0');
        for (char& c : bytes)
            c = static_cast<char>(byte(random));
        ASSERT_EQ(toUtf8(fromUtf8(bytes)), bytes);
    }
}

TEST(TextRoundTrip, ValidUtf8ShowsLoneSurrogatesAsReplacement) {
    EXPECT_EQ(toValidUtf8(u"a\xdcff"), "a\xef\xbf\xbd");
    EXPECT_EQ(toValidUtf8(u"\xd800z"), "\xef\xbf\xbdz");
    EXPECT_EQ(toValidUtf8(u"\U0001F600"), "\xf0\x9f\x98\x80");
    // A high surrogate with nothing after it is lone too.
    EXPECT_EQ(toUtf8(u"\xd83d"), "\xef\xbf\xbd");
}

TEST(WindowsConversion, ReportsNeededSizeAndRefusesSmallBuffers) {
    const char16_t* text = u"\u00e9t\u00e9";
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr), 6);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, text, 3, nullptr, 0, nullptr, nullptr), 5);

    char small[4] = {'?', '?', '?', '?'};
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, text, -1, small, 4, nullptr, nullptr), 0);

    char enough[8] = {};
    ASSERT_EQ(WideCharToMultiByte(CP_UTF8, 0, text, -1, enough, 8, nullptr, nullptr), 6);
    EXPECT_STREQ(enough, "\xc3\xa9t\xc3\xa9");

    char16_t wide[8] = {};
    ASSERT_EQ(MultiByteToWideChar(CP_UTF8, 0, enough, -1, wide, 8), 4);
    EXPECT_EQ(std::u16string(wide), text);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, enough, -1, wide, 3), 0);
}

TEST(WindowsConversion, RefusesOtherCodePagesAndBadArguments) {
    char out[8];
    EXPECT_EQ(WideCharToMultiByte(1252, 0, u"a", -1, out, 8, nullptr, nullptr), 0);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, nullptr, -1, out, 8, nullptr, nullptr), 0);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a", -2, out, 8, nullptr, nullptr), 0);
    char16_t wide[8];
    EXPECT_EQ(MultiByteToWideChar(1252, 0, "a", -1, wide, 8), 0);
}

} // namespace
