/*
 * Tests runChild, which runs a command and fills a ChildResult with whether it started and exited,
 * its exit code and its output, along with startDetached and findProgram. The helpers check from
 * outside what a child left behind: noChildLeft asks waitpid whether any child or zombie remains,
 * and waitForFile polls for a file that a detached program writes. The cases cover exit codes,
 * arguments passed whole, large output, missing programs, signals, the wait hook, the working
 * folder and failure to start.
 */
#include "platform/process.h"
#include "tests/support/ScratchFolder.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// True when this process has no child left, not even a zombie.
bool noChildLeft() {
    // errno is cleared so that ECHILD can only come from this call. waitpid returns 0 while a
    // child still runs, and reaps a zombie if one is waiting; both count as a child left.
    errno = 0;
    return waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD;
}

std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
}

// Waits, boundedly, for a file that another process writes.
bool waitForFile(const std::string& path) {
    // Polls every 10 ms, at most 500 times, which is about five seconds.
    for (int i = 0; i < 500 && !std::filesystem::exists(path); ++i)
        usleep(10'000);
    usleep(20'000); // let the writer finish its line
    return std::filesystem::exists(path);
}

TEST(RunChild, CapturesOutputAndExitCode) {
    ChildResult result = runChild({"sh", "-c", "printf 'out'; exit 3"}, true);
    EXPECT_TRUE(result.started);
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_EQ(result.output, "out");
    EXPECT_TRUE(noChildLeft());
}

TEST(RunChild, PassesEachArgumentWhole) {
    // Spaces, $HOME, *, quotes, non-UTF-8 bytes and an empty string would each change if a shell
    // split or expanded them. printf prints each between brackets, so the output shows every
    // argument as it arrived.
    const std::vector<std::string> arguments = {"a b",      "$HOME",    "*", "caf\xc3\xa9",
                                                "\xff\xfe", "'quoted'", ""};
    std::vector<std::string> command = {"printf", "[%s]\\n"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    ChildResult result = runChild(command, true);
    std::string expected;
    for (const std::string& argument : arguments)
        expected += "[" + argument + "]\n";
    EXPECT_EQ(result.output, expected);
    EXPECT_EQ(result.exitCode, 0);
}

TEST(RunChild, ReadsOutputLargerThanAPipe) {
    // 300000 bytes are more than a pipe holds, so the child can only finish if its output is read
    // while it runs.
    ChildResult result = runChild({"head", "-c", "300000", "/dev/zero"}, true);
    EXPECT_EQ(result.output.size(), 300000u);
    EXPECT_EQ(result.exitCode, 0);
}

TEST(RunChild, MissingProgramDoesNotStart) {
    ChildResult result = runChild({"quorvid-no-such-program"}, true);
    EXPECT_FALSE(result.started);
    EXPECT_FALSE(runChild({}, true).started);
    EXPECT_TRUE(noChildLeft());
}

TEST(RunChild, ChildEndedBySignalHasNoExitCode) {
    // The shell signals itself, so it never exits normally: exited is false and exitCode holds -1.
    ChildResult result = runChild({"sh", "-c", "kill -TERM $$"}, false);
    EXPECT_TRUE(result.started);
    EXPECT_FALSE(result.exited);
    EXPECT_EQ(result.exitCode, -1);
}

TEST(RunChild, ChildSeesNoBlockedSignalAndEmptyInput) {
    // SigBlk shows the child's blocked signal mask in hex, all zeros here. cat ends at once only
    // if standard input gives end of file, so the whole output is that one line.
    ChildResult result = runChild({"sh", "-c", "grep SigBlk /proc/self/status; cat"}, true);
    EXPECT_EQ(result.output, "SigBlk:\t0000000000000000\n");
}

TEST(RunChild, CallsTheWaitWhileTheChildRuns) {
    int calls = 0;
    ChildWait counting = [&](int fd) {
        ++calls;
        blockingChildWait(fd);
    };
    ChildResult result = runChild({"sh", "-c", "sleep 0.2; echo done"}, true, counting);
    EXPECT_EQ(result.output, "done\n");
    EXPECT_GE(calls, 1);
}

class Detached : public testing::Test {
protected:
    ScratchFolder scratch;
};

TEST_F(Detached, RunsTheProgramAndLeavesNoChild) {
    std::string marker = scratch.at("ran");
    // With sh -c, the words after the script become $0, $1 and $2, so "x y" must arrive as one
    // argument and marker as the file to write.
    ASSERT_TRUE(startDetached({"sh", "-c", "echo \"$1\" > \"$2\"", "sh", "x y", marker}));
    // Right after startDetached, no child of this process may be left, not even one waiting to be
    // reaped.
    EXPECT_TRUE(noChildLeft());
    ASSERT_TRUE(waitForFile(marker));
    EXPECT_EQ(readFile(marker), "x y\n");
}

TEST_F(Detached, StartsInTheGivenFolder) {
    scratch.makeFolder("work dir");
    ASSERT_TRUE(startDetached({"sh", "-c", "pwd > here"}, scratch.at("work dir")));
    ASSERT_TRUE(waitForFile(scratch.at("work dir/here")));
    EXPECT_EQ(readFile(scratch.at("work dir/here")), scratch.at("work dir") + "\n");
}

TEST_F(Detached, FailsWhenTheProgramCannotRun) {
    EXPECT_FALSE(startDetached({"quorvid-no-such-program"}));
    EXPECT_FALSE(startDetached({}));
    scratch.writeFile("garbage", "\x01\x02 not a program");
    chmod(scratch.at("garbage").c_str(), 0755);
    EXPECT_FALSE(startDetached({scratch.at("garbage")}));
    EXPECT_FALSE(startDetached({"sh", "-c", "true"}, scratch.at("missing folder")));
    EXPECT_TRUE(noChildLeft());
}

TEST_F(Detached, FindsProgramsOnThePath) {
    // findProgram gives the empty string for a missing name, for a file without execute rights and
    // for a folder.
    EXPECT_EQ(findProgram("quorvid-no-such-program"), "");
    EXPECT_NE(findProgram("sh"), "");
    scratch.writeFile("plain", "not executable");
    EXPECT_EQ(findProgram(scratch.at("plain")), "");
    EXPECT_EQ(findProgram(scratch.path()), ""); // a folder
}

} // namespace
