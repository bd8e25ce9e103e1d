#include "platform/filedialog.h"
#include "tests/support/ScratchFolder.h"

#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>

namespace {

// A fake zenity first on PATH: it records its arguments, prints the content
// of the file "answer" and exits with the code in "code".
class OpenDialog : public testing::Test {
protected:
    void SetUp() override {
        savedPath = getenv("PATH") ? getenv("PATH") : "";
        scratch.makeFolder("bin");
        std::string folder = scratch.path();
        scratch.writeFile("bin/zenity", "#!/bin/sh\n"
                                        "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                                            folder +
                                            "/arguments'\n"
                                            "cat '" +
                                            folder + "/answer'\nexit $(cat '" + folder +
                                            "/code')\n");
        chmod(scratch.at("bin/zenity").c_str(), 0755);
        setenv("PATH", (scratch.at("bin") + ":" + savedPath).c_str(), 1);
        answer("", 0);
    }
    void TearDown() override { setenv("PATH", savedPath.c_str(), 1); }

    void answer(const std::string& output, int exitCode) {
        scratch.writeFile("answer", output);
        scratch.writeFile("code", std::to_string(exitCode));
    }

    std::string arguments() {
        std::ifstream file(scratch.at("arguments"));
        std::stringstream content;
        content << file.rdbuf();
        return content.str();
    }

    // The player's dialog: an empty buffer of the given size.
    OPENFILENAMEW dialog(DWORD size) {
        buffer.assign(size, u'\0');
        OPENFILENAMEW ofn{};
        ofn.lStructSize = sizeof ofn;
        ofn.lpstrFilter = u"Media Files (*.divx)\0*.divx\0";
        ofn.lpstrFile = buffer.data();
        ofn.nMaxFile = size;
        ofn.lpstrTitle = u"Select File";
        return ofn;
    }

    ScratchFolder scratch;
    std::string savedPath;
    std::u16string buffer;
};

TEST_F(OpenDialog, ReturnsTheChosenPathExactly) {
    answer("/media/my films/caf\xc3\xa9 \xff\xfe.divx\n", 0);
    OPENFILENAMEW ofn = dialog(260);
    ASSERT_TRUE(GetOpenFileNameW(&ofn));
    std::u16string expected = u"/media/my films/caf\u00e9 \xdcff\xdcfe.divx";
    EXPECT_EQ(std::u16string(ofn.lpstrFile), expected);
    EXPECT_EQ(ofn.nFileOffset, 16);
    EXPECT_EQ(ofn.nFileExtension, expected.size() - 4);
    EXPECT_EQ(arguments(), "--file-selection\n--title=Select File\n"
                           "--file-filter=Media Files (*.divx) | *.divx\n");
}

TEST_F(OpenDialog, PassesEveryFilterAndItsPatterns) {
    answer("/a\n", 0);
    OPENFILENAMEW ofn = dialog(260);
    ofn.lpstrFilter = u"Video\0*.divx;*.avi\0All\0*\0";
    ofn.lpstrTitle = nullptr;
    ASSERT_TRUE(GetOpenFileNameW(&ofn));
    EXPECT_EQ(arguments(), "--file-selection\n--file-filter=Video | *.divx *.avi\n"
                           "--file-filter=All | *\n");
    EXPECT_EQ(ofn.nFileExtension, 0);
}

TEST_F(OpenDialog, CancelLeavesTheBufferAlone) {
    answer("", 1);
    OPENFILENAMEW ofn = dialog(260);
    buffer[0] = u'k';
    EXPECT_FALSE(GetOpenFileNameW(&ofn));
    EXPECT_EQ(buffer[0], u'k');
    answer("/printed/anyway\n", 5); // any failure of the chooser
    EXPECT_FALSE(GetOpenFileNameW(&ofn));
    answer("", 0); // success without a path
    EXPECT_FALSE(GetOpenFileNameW(&ofn));
}

TEST_F(OpenDialog, MissingChooserFails) {
    setenv("PATH", scratch.at("nothing here").c_str(), 1);
    OPENFILENAMEW ofn = dialog(260);
    EXPECT_FALSE(GetOpenFileNameW(&ofn));
}

TEST_F(OpenDialog, PathMustFitWithItsTerminator) {
    answer("/abcdefgh\n", 0); // nine characters
    OPENFILENAMEW fits = dialog(10);
    EXPECT_TRUE(GetOpenFileNameW(&fits));
    EXPECT_EQ(buffer, std::u16string(u"/abcdefgh\0", 10));
    OPENFILENAMEW tooSmall = dialog(9);
    EXPECT_FALSE(GetOpenFileNameW(&tooSmall));
    EXPECT_EQ(buffer, std::u16string(9, u'\0'));
}

TEST_F(OpenDialog, OnlyTheLastLineFeedIsDropped) {
    answer("/odd\nname\n\n", 0);
    OPENFILENAMEW ofn = dialog(260);
    ASSERT_TRUE(GetOpenFileNameW(&ofn));
    EXPECT_EQ(std::u16string(ofn.lpstrFile), u"/odd\nname\n");
}

TEST_F(OpenDialog, BadStructuresFail) {
    answer("/a\n", 0);
    EXPECT_FALSE(GetOpenFileNameW(nullptr));
    OPENFILENAMEW wrongSize = dialog(260);
    wrongSize.lStructSize = 12;
    EXPECT_FALSE(GetOpenFileNameW(&wrongSize));
    OPENFILENAMEW noBuffer = dialog(260);
    noBuffer.lpstrFile = nullptr;
    EXPECT_FALSE(GetOpenFileNameW(&noBuffer));
    OPENFILENAMEW noRoom = dialog(260);
    noRoom.nMaxFile = 0;
    EXPECT_FALSE(GetOpenFileNameW(&noRoom));
}

// The program fills lStructSize with sizeof(OPENFILENAMEW); 88, the record's
// size on 32-bit Windows, stands for the same record. Any other size runs no
// chooser and leaves the buffer alone.
struct RecordSize {
    DWORD size;
    bool accepted;
};

class OpenDialogRecordSize : public OpenDialog, public testing::WithParamInterface<RecordSize> {};

TEST_P(OpenDialogRecordSize, DecidesWhetherTheChooserRuns) {
    const RecordSize& c = GetParam();
    answer("/films/a.divx\n", 0);
    OPENFILENAMEW ofn = dialog(260);
    ofn.lStructSize = c.size;
    EXPECT_EQ(GetOpenFileNameW(&ofn), c.accepted ? TRUE : FALSE);
    EXPECT_EQ(std::u16string(ofn.lpstrFile), c.accepted ? u"/films/a.divx" : u"");
    EXPECT_EQ(arguments().empty(), !c.accepted) << "the chooser runs only for a known size";
}

INSTANTIATE_TEST_SUITE_P(Sizes, OpenDialogRecordSize,
                         testing::Values(RecordSize{sizeof(OPENFILENAMEW), true},
                                         RecordSize{88, true}, RecordSize{0, false},
                                         RecordSize{76, false}, RecordSize{87, false},
                                         RecordSize{89, false},
                                         RecordSize{offsetof(OPENFILENAMEW, pvReserved), false},
                                         RecordSize{sizeof(OPENFILENAMEW) + 1, false}));

TEST_F(OpenDialog, WaitsThroughTheGivenPump) {
    answer("/a\n", 0);
    int pumped = 0;
    OPENFILENAMEW ofn = dialog(260);
    ASSERT_TRUE(runOpenFileDialog(&ofn, [&](int fd) {
        ++pumped;
        blockingChildWait(fd);
    }));
    EXPECT_GE(pumped, 1);
    setModalChildWait([&](int fd) {
        pumped = -100;
        blockingChildWait(fd);
    });
    EXPECT_TRUE(GetOpenFileNameW(&ofn));
    EXPECT_EQ(pumped, -100);
    setModalChildWait(nullptr);
}

} // namespace
