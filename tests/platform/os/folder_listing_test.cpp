/*
 * Exercises directory searching through FindFirstFileW, FindNextFileW and FindClose, and
 * isReadableFile, against real files made in a ScratchFolder. listAll gathers each listed name
 * with its attributes into a map, so that a whole listing compares at once. The cases cover dot
 * entries, links, names whose bytes are not valid text, pattern filtering, failing searches, and
 * which kinds of file count as readable.
 */
#include "platform/files.h"
#include "platform/text.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// name -> attributes of everything FindFirstFileW/FindNextFileW list.
std::map<std::u16string, DWORD> listAll(const std::u16string& pattern) {
    // Returns an empty map when the search finds nothing. The do-while takes the entry
    // FindFirstFileW already filled before asking FindNextFileW for more, and a repeated name
    // would keep only its last attributes.
    std::map<std::u16string, DWORD> names;
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do
        names[found.cFileName] = found.dwFileAttributes;
    while (FindNextFileW(search, &found));
    EXPECT_TRUE(FindClose(search));
    return names;
}

TEST(FolderListing, ListsEveryNameWithItsFolderFlag) {
    ScratchFolder folder;
    folder.writeFile("a.divx");
    folder.writeFile(".hidden");
    folder.makeFolder("sub.divx");
    // Byte 0xFF is not valid UTF-8; the expected listing carries it as the single unit 0xDCFF.
    folder.writeFile("bytes-\xff.divx");
    ASSERT_EQ(symlink("sub.divx", folder.at("link").c_str()), 0);

    const auto names = listAll(folder.wideAt("*.*"));
    // Links are followed, so "link" lists as a folder, and a name starting with a dot gets nothing
    // beyond FILE_ATTRIBUTE_NORMAL.
    const std::map<std::u16string, DWORD> expected = {
        {u".", FILE_ATTRIBUTE_DIRECTORY},        {u"..", FILE_ATTRIBUTE_DIRECTORY},
        {u"a.divx", FILE_ATTRIBUTE_NORMAL},      {u".hidden", FILE_ATTRIBUTE_NORMAL},
        {u"sub.divx", FILE_ATTRIBUTE_DIRECTORY}, {u"bytes-\xdcff.divx", FILE_ATTRIBUTE_NORMAL},
        {u"link", FILE_ATTRIBUTE_DIRECTORY},
    };
    EXPECT_EQ(names, expected);
}

// The folder name itself cannot be decoded. The name listed inside it, joined to the wide folder
// path, must reach the same file again, so conversion in both directions gives back the original
// bytes.
TEST(FolderListing, NameFoundInUndecodableFolderOpensAgain) {
    ScratchFolder folder;
    folder.makeFolder("\xfe\xed");
    folder.writeFile("\xfe\xed/\xe9t\xe9.divx");
    const std::u16string inner = folder.wideAt("\xfe\xed/");
    const auto names = listAll(inner + u"*");
    ASSERT_EQ(names.count(u"\xdce9t\xdce9.divx"), 1u);
    EXPECT_TRUE(isReadableFile((inner + u"\xdce9t\xdce9.divx").c_str()));
}

TEST(FolderListing, WildcardOtherThanStarFiltersNames) {
    ScratchFolder folder;
    folder.writeFile("a.divx");
    folder.writeFile("b.avi");
    const auto names = listAll(folder.wideAt("*.divx"));
    EXPECT_EQ(names.size(), 1u);
    EXPECT_EQ(names.count(u"a.divx"), 1u);
}

// Missing folders, patterns that match nothing and a null pattern all give INVALID_HANDLE_VALUE,
// and the other calls fail on handles that name no search.
TEST(FolderListing, MissingFolderOrNoMatchGivesInvalidHandle) {
    ScratchFolder folder;
    WIN32_FIND_DATAW found;
    EXPECT_EQ(FindFirstFileW(folder.wideAt("missing/*.*").c_str(), &found), INVALID_HANDLE_VALUE);
    EXPECT_EQ(FindFirstFileW(folder.wideAt("*.none").c_str(), &found), INVALID_HANDLE_VALUE);
    EXPECT_EQ(FindFirstFileW(nullptr, &found), INVALID_HANDLE_VALUE);
    EXPECT_FALSE(FindNextFileW(nullptr, &found));
    EXPECT_FALSE(FindClose(INVALID_HANDLE_VALUE));
}

// Files that open count, empty ones and a named pipe included; folders, a link to nothing, a
// missing name, null and the empty string do not.
TEST(ReadableFile, OnlyFilesThatOpenCount) {
    ScratchFolder folder;
    folder.writeFile("file");
    folder.writeFile("empty", "");
    folder.makeFolder("folder");
    ASSERT_EQ(symlink("nowhere", folder.at("dangling").c_str()), 0);
    ASSERT_EQ(mkfifo(folder.at("fifo").c_str(), 0600), 0);

    EXPECT_TRUE(isReadableFile(folder.wideAt("file").c_str()));
    EXPECT_TRUE(isReadableFile(folder.wideAt("empty").c_str()));
    // A named pipe without a writer opens at once instead of blocking.
    EXPECT_TRUE(isReadableFile(folder.wideAt("fifo").c_str()));
    EXPECT_FALSE(isReadableFile(folder.wideAt("folder").c_str()));
    EXPECT_FALSE(isReadableFile(folder.wideAt("dangling").c_str()));
    EXPECT_FALSE(isReadableFile(folder.wideAt("missing").c_str()));
    EXPECT_FALSE(isReadableFile(nullptr));
    EXPECT_FALSE(isReadableFile(u""));
}

TEST(ReadableFile, FileWithoutReadRightIsNotReadable) {
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    ScratchFolder folder;
    folder.writeFile("locked");
    ASSERT_EQ(chmod(folder.at("locked").c_str(), 0), 0);
    EXPECT_FALSE(isReadableFile(folder.wideAt("locked").c_str()));
}

} // namespace
