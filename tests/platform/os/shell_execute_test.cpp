#include "platform/shell.h"
#include "platform/text.h"
#include "tests/support/ScratchFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Puts a fake xdg-open first on PATH that records its arguments and folder.
class ShellOpen : public testing::Test {
protected:
    void SetUp() override {
        savedPath = getenv("PATH") ? getenv("PATH") : "";
        scratch.makeFolder("bin");
        scratch.writeFile("bin/xdg-open", "#!/bin/sh\n"
                                          "printf '%s|' \"$#\" \"$@\" > \"$0.tmp\"\n"
                                          "pwd >> \"$0.tmp\"\n"
                                          "mv \"$0.tmp\" \"$0.log\"\n");
        chmod(scratch.at("bin/xdg-open").c_str(), 0755);
        setenv("PATH", (scratch.at("bin") + ":" + savedPath).c_str(), 1);
    }
    void TearDown() override { setenv("PATH", savedPath.c_str(), 1); }

    // What the fake recorded, once it has; empty if it never ran.
    std::string record() {
        std::string log = scratch.at("bin/xdg-open.log");
        for (int i = 0; i < 500 && !std::filesystem::exists(log); ++i)
            usleep(10'000);
        std::ifstream file(log);
        std::stringstream content;
        content << file.rdbuf();
        return content.str();
    }

    ScratchFolder scratch;
    std::string savedPath;
};

INT_PTR code(HINSTANCE result) {
    return reinterpret_cast<INT_PTR>(result);
}

TEST_F(ShellOpen, StartsXdgOpenWithTheAddress) {
    HINSTANCE result =
        ShellExecuteW(nullptr, u"open", u"https://example.com/a b?x=1&y=$2", nullptr, nullptr, 0);
    EXPECT_GT(code(result), 32);
    EXPECT_EQ(record(), "1|https://example.com/a b?x=1&y=$2|" +
                            std::filesystem::current_path().string() + "\n");
}

TEST_F(ShellOpen, PassesAFileNameWholeAndRunsInTheFolder) {
    std::u16string name = u"/tmp/caf\u00e9 \xdcff.divx";
    HINSTANCE result = ShellExecuteW(nullptr, u"OPEN", name.c_str(), u"--ignored",
                                     fromUtf8(scratch.path()).c_str(), 1);
    EXPECT_GT(code(result), 32);
    EXPECT_EQ(record(), "1|/tmp/caf\xc3\xa9 \xff.divx|" + scratch.path() + "\n");
}

TEST_F(ShellOpen, OtherVerbsAndNoFileFailWithoutStarting) {
    EXPECT_EQ(code(ShellExecuteW(nullptr, u"print", u"a.txt", nullptr, nullptr, 0)),
              SE_ERR_NOASSOC);
    EXPECT_EQ(code(ShellExecuteW(nullptr, u"open", nullptr, nullptr, nullptr, 0)), SE_ERR_FNF);
    EXPECT_EQ(code(ShellExecuteW(nullptr, u"open", u"", nullptr, nullptr, 0)), SE_ERR_FNF);
    usleep(100'000);
    EXPECT_FALSE(std::filesystem::exists(scratch.at("bin/xdg-open.log")));
}

TEST_F(ShellOpen, MissingXdgOpenFails) {
    setenv("PATH", scratch.at("nothing here").c_str(), 1);
    EXPECT_LE(code(ShellExecuteW(nullptr, nullptr, u"a.txt", nullptr, nullptr, 0)), 32);
}

} // namespace
