#include "platform/text.h"
#include "playback/PlayListData.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <vector>

namespace {

// A scratch folder holding the named files, and the play list built from one.
class PlayListBuild : public testing::Test {
protected:
    void makeFiles(std::initializer_list<const char*> names) {
        for (const char* name : names)
            folder.writeFile(name);
    }
    std::vector<std::u16string> namesInList() const {
        std::vector<std::u16string> names;
        const std::u16string prefix = folder.wideAt("");
        for (int i = 0; i < list.count(); ++i)
            names.push_back(list.pathAt(i).substr(prefix.size()));
        return names;
    }

    ScratchFolder folder;
    PlayListData list;
};

TEST_F(PlayListBuild, SortsByCodeUnitAndMarksTheLoadedFile) {
    makeFiles({"a.divx", "B.divx", "c.DIVX", "10.divx", "9.divx"});
    EXPECT_EQ(list.build(folder.wideAt("c.DIVX")), 5);
    EXPECT_EQ(namesInList(), (std::vector<std::u16string>{u"10.divx", u"9.divx", u"B.divx",
                                                          u"a.divx", u"c.DIVX"}));
    EXPECT_EQ(list.currentIndex(), 4);
}

TEST_F(PlayListBuild, LeavesOutDotFilesFoldersAndRefusedFiles) {
    makeFiles({"keep.divx", ".hidden.divx", "movie.divx.avi", "notes.txt", "noext"});
    folder.makeFolder("x.divx");
    ASSERT_EQ(symlink("gone.divx", folder.at("dangling.divx").c_str()), 0);
    EXPECT_EQ(list.build(folder.wideAt("keep.divx")), 1);
    EXPECT_EQ(namesInList(), std::vector<std::u16string>{u"keep.divx"});
    EXPECT_EQ(list.currentIndex(), 0);
}

TEST_F(PlayListBuild, OtherLetterCaseLeavesNoEntryCurrent) {
    makeFiles({"a.divx", "b.divx"});
    EXPECT_EQ(list.build(folder.wideAt("A.divx")), 2);
    EXPECT_EQ(list.currentIndex(), -1);
}

TEST_F(PlayListBuild, RebuildReplacesEntriesAndMovesTheMark) {
    makeFiles({"a.divx", "b.divx"});
    list.build(folder.wideAt("a.divx"));
    folder.writeFile("c.divx");
    EXPECT_EQ(list.build(folder.wideAt("b.divx")), 3);
    EXPECT_EQ(list.currentIndex(), 1);
}

TEST_F(PlayListBuild, UndecodableNamesAreListedAndMatchTheLoadedPath) {
    makeFiles({"\xff.divx", "a.divx"});
    EXPECT_EQ(list.build(folder.wideAt("\xff.divx")), 2);
    EXPECT_EQ(list.currentIndex(), 1); // U+DCFF sorts after 'a'
    EXPECT_EQ(toUtf8(list.pathAt(1)), folder.at("\xff.divx"));
}

TEST(PlayListBuildFailure, PathWithoutFolderOrUnreadableFolderGivesEmptyList) {
    PlayListData list;
    EXPECT_EQ(list.build(u"movie.divx"), 0);
    EXPECT_EQ(list.build(u"C:\\clips\\movie.divx"), 0); // a backslash is no separator
    EXPECT_EQ(list.build(u"/no/such/folder/movie.divx"), 0);
    EXPECT_EQ(list.currentIndex(), -1);
}

struct ExtensionCase {
    std::u16string path;
    bool accepted;
};

class ExtensionTest : public testing::TestWithParam<ExtensionCase> {};

TEST_P(ExtensionTest, AcceptsWhenTheLastDotStartsTextContainingDivx) {
    PlayListData list;
    EXPECT_EQ(list.isSupported(GetParam().path), GetParam().accepted) << toUtf8(GetParam().path);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExtensionTest,
    testing::Values(ExtensionCase{u"/m/a.divx", true}, ExtensionCase{u"/m/a.DIVX", true},
                    ExtensionCase{u"/m/a.DiVx", true}, ExtensionCase{u"/m/a.divx2", true},
                    ExtensionCase{u"/m/a.xdivx", true}, ExtensionCase{u"/m/movie.avi.divx", true},
                    ExtensionCase{u"/m/movie.divx.avi", false}, ExtensionCase{u"/m/a.avi", false},
                    ExtensionCase{u"/m/noext", false}, ExtensionCase{u"/m/divx", false},
                    ExtensionCase{u"/clips.divx/readme", true},
                    ExtensionCase{u"/m/a.d\u0130vx", false}, ExtensionCase{u"", false}));

// A list of three entries made by add, with the middle one current.
class PlayListEntries : public testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"a.divx", "b.divx", "c.divx"})
            folder.writeFile(name);
        ASSERT_EQ(list.add(folder.wideAt("a.divx"), 0), 0);
        ASSERT_EQ(list.add(folder.wideAt("b.divx"), 1), 1);
        ASSERT_EQ(list.add(folder.wideAt("c.divx"), 0), 2);
    }

    ScratchFolder folder;
    PlayListData list;
};

TEST_F(PlayListEntries, OutOfRangeIndexesChangeNothing) {
    for (const int index : {-1, 3, 1000, -2147483647 - 1}) {
        EXPECT_EQ(list.pathAt(index), u"");
        list.setCurrent(index);
        list.removeAt(index);
    }
    EXPECT_EQ(list.count(), 3);
    EXPECT_EQ(list.currentIndex(), 1);
}

TEST_F(PlayListEntries, SetCurrentMarksExactlyOneEntry) {
    list.setCurrent(2);
    EXPECT_EQ(list.currentIndex(), 2);
    list.removeAt(2);
    EXPECT_EQ(list.currentIndex(), -1);
}

TEST_F(PlayListEntries, RemovalMovesLaterEntriesDownWithTheirMark) {
    list.removeAt(0);
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(list.currentIndex(), 0);
    EXPECT_EQ(list.pathAt(0), folder.wideAt("b.divx"));
    EXPECT_EQ(list.pathAt(1), folder.wideAt("c.divx"));
}

TEST_F(PlayListEntries, StepsForwardWhileRemovingEntriesThatFail) {
    // The way the play logic walks on: mark the next, drop it if it fails.
    list.removeAt(2);
    list.setCurrent(0);
    list.removeAt(0);
    EXPECT_EQ(list.count(), 1);
    EXPECT_EQ(list.currentIndex(), -1);
    EXPECT_EQ(list.pathAt(0), folder.wideAt("b.divx"));
}

TEST_F(PlayListEntries, AddRefusesMissingFoldersAndUnacceptedFiles) {
    folder.writeFile("d.avi");
    folder.makeFolder("dir.divx");
    EXPECT_EQ(list.add(folder.wideAt("missing.divx"), 0), -1);
    EXPECT_EQ(list.add(folder.wideAt("d.avi"), 0), -1);
    EXPECT_EQ(list.add(folder.wideAt("dir.divx"), 0), -1);
    EXPECT_EQ(list.count(), 3);
}

TEST_F(PlayListEntries, ClearEmptiesTheList) {
    list.clear();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.currentIndex(), -1);
}

} // namespace
