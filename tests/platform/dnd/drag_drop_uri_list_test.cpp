#include <gtest/gtest.h>
// Only after gtest: the None and Bool macros of X11 would break its headers.
#include "platform/dnd/Dnd.h"
#include "platform/dragdrop.h"
#include "platform/text.h"
#include "platform/types.h"

namespace {

struct UriListCase {
    const char* name;
    std::string list;
    std::vector<std::string> paths;
};

const std::string longPath = "/" + std::string(kPathMax - 2, 'a');    // kPathMax - 1 bytes
const std::string tooLongPath = "/" + std::string(kPathMax - 1, 'a'); // kPathMax bytes

const UriListCase cases[] = {
    {"Plain", "file:///tmp/a.divx\r\n", {"/tmp/a.divx"}},
    {"LastLineWithoutEnd", "file:///tmp/a.divx", {"/tmp/a.divx"}},
    {"BareLineFeeds", "file:///a\nfile:///b\n", {"/a", "/b"}},
    {"OrderKept", "file:///c\r\nfile:///a\r\nfile:///b\r\n", {"/c", "/a", "/b"}},
    {"Localhost", "file://localhost/tmp/x\r\nfile://LocalHost/tmp/y\r\n", {"/tmp/x", "/tmp/y"}},
    {"SchemeCaseIgnored", "FILE:///tmp/x\r\n", {"/tmp/x"}},
    {"Escapes", "file:///tmp/a%20b%25c%23d%3F\r\n", {"/tmp/a b%c#d?"}},
    {"EscapedHashInName", "file:///tmp/%231%20take%232.divx\r\n", {"/tmp/#1 take#2.divx"}},
    // An unescaped '#' starts a fragment: what precedes it is not the whole name.
    {"FragmentSkipped", "file:///tmp/a#b.divx\r\nfile:///tmp/c\r\n", {"/tmp/c"}},
    {"EmptyFragmentSkipped", "file:///tmp/a.divx#\r\n", {}},
    {"FragmentAfterEscapedHashSkipped", "file:///tmp/%23a#b\r\n", {}},
    {"LowerCaseHex", "file:///%c3%a9\r\n", {"/\xC3\xA9"}},
    {"NonUtf8Bytes", "file:///tmp/%FF%FE.divx\r\n", {"/tmp/\xFF\xFE.divx"}},
    {"CommentsAndEmptyLinesSkipped", "# a comment\r\n\r\nfile:///a\r\n#file:///b\r\n", {"/a"}},
    {"OtherSchemesSkipped", "http://example.com/a\r\nsmb://host/b\r\nfile:///c\r\n", {"/c"}},
    {"RemoteHostSkipped", "file://example.com/a\r\nfile:///b\r\n", {"/b"}},
    {"HostLikeLocalhostSkipped", "file://localhost.example.com/a\r\nfile://localhos/b\r\n", {}},
    {"NoPathSkipped", "file://\r\nfile://localhost\r\nfile:\r\n", {}},
    {"SingleSlashSkipped", "file:/tmp/a\r\n", {}},
    {"RelativeSkipped", "tmp/a\r\n/tmp/b\r\n", {}},
    {"TruncatedEscapeSkipped", "file:///a%2\r\nfile:///b%\r\nfile:///ok\r\n", {"/ok"}},
    {"BadHexSkipped", "file:///a%G1\r\nfile:///b%1Z\r\n", {}},
    {"EscapedNulSkipped", "file:///a%00b\r\n", {}},
    {"Empty", "", {}},
    {"OnlyLineEnds", "\r\n\r\n\n", {}},
    {"LongestPathKept", "file://" + longPath + "\r\n", {longPath}},
    {"TooLongPathSkipped", "file://" + tooLongPath + "\r\nfile:///b\r\n", {"/b"}},
    {"EscapedControlKept", "file:///a%0Ab%09\r\n", {"/a\nb\t"}},
    {"RawNulSkipped", std::string("file:///a\0b\r\nfile:///c\r\n", 24), {"/c"}},
    {"RawControlSkipped", "file:///a\tb\r\nfile:///a\x7F\r\nfile:///a\rb\r\n", {}},
};

class UriListTest : public testing::TestWithParam<UriListCase> {};

TEST_P(UriListTest, GivesTheLocalPaths) {
    EXPECT_EQ(filePathsFromUriList(GetParam().list), GetParam().paths);
}

INSTANTIATE_TEST_SUITE_P(Cases, UriListTest, testing::ValuesIn(cases),
                         [](const auto& test) { return std::string(test.param.name); });

// One address on its own (a remote control's OpenUri) decodes as the same
// line of a dropped list: the cases of a single line, its end taken off.
TEST(UriTest, OneAddressDecodesAsItsLineInAList) {
    for (const UriListCase& test : cases) {
        std::string line = test.list;
        if (line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0)
            line.resize(line.size() - 2);
        if (line.empty() || line.front() == '#' || line.find_first_of("\r\n") != std::string::npos)
            continue;
        SCOPED_TRACE(test.name);
        EXPECT_EQ(filePathFromUri(line),
                  test.paths.empty() ? std::u16string() : fromUtf8(test.paths.front()));
    }
}

} // namespace
