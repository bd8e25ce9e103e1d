// The stored placement survives a writer killed at any moment: after each
// kill the program's own reading finds the placement from before the write
// or the one being written, never a damaged or mixed one, and never loses it.
#include "app/AppGlobals.h"
#include "system/SettingsStore.h"
#include "tests/support/ScratchFolder.h"
#include "tests/system/StoredPlacement.h"

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <poll.h>
#include <random>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kKills = 300;

bool samePlacement(const WINDOWPLACEMENT& a, const WINDOWPLACEMENT& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The writer, started with its standard output on a pipe; -1 on failure.
pid_t startWriter(int* output) {
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    char* argv[] = {const_cast<char*>(SETTINGS_WRITER), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, SETTINGS_WRITER, &actions, nullptr, argv, environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    *output = fds[0];
    return pid;
}

// Waits for the writer's line: it is about to write.
bool writerReady(int output) {
    pollfd fd{output, POLLIN, 0};
    char line[16];
    return poll(&fd, 1, 10000) == 1 && read(output, line, sizeof line) > 0;
}

// What the program would read at its next start.
std::optional<WINDOWPLACEMENT> loadedPlacement() {
    appGlobals = AppGlobals{};
    loadSettings();
    if (!appGlobals.havePlacement)
        return std::nullopt;
    return appGlobals.placement;
}

// The duration of one store as the program makes it.
std::chrono::microseconds oneWrite() {
    appGlobals.placement = writerPlacement(0);
    appGlobals.havePlacement = TRUE;
    const auto start = Clock::now();
    constexpr int kWrites = 20;
    for (int i = 0; i < kWrites; ++i)
        saveSettings();
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start) / kWrites;
}

class SettingsCrash : public testing::Test {
protected:
    void SetUp() override { setenv("XDG_CONFIG_HOME", scratch.at("config").c_str(), 1); }

    // Starts a writer, kills it after delay from its first line, and reads.
    std::optional<WINDOWPLACEMENT> killWriterAfter(std::chrono::microseconds delay) {
        int output = -1;
        const pid_t pid = startWriter(&output);
        EXPECT_GT(pid, 0);
        if (pid <= 0)
            return std::nullopt;
        EXPECT_TRUE(writerReady(output));
        std::this_thread::sleep_for(delay); // a random moment of the writing
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        close(output);
        return loadedPlacement();
    }

    ScratchFolder scratch;
};

TEST_F(SettingsCrash, AKilledWriterLeavesTheOldOrTheNewPlacement) {
    const auto write = oneWrite();
    const WINDOWPLACEMENT first = writerPlacement(0), second = writerPlacement(1);
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<long> delays(0, 4 * write.count() + 200);
    int seen[2] = {0, 0};
    for (int kill = 0; kill < kKills; ++kill) {
        const std::optional<WINDOWPLACEMENT> read =
            killWriterAfter(std::chrono::microseconds(delays(random)));
        ASSERT_TRUE(read.has_value()) << "placement lost at kill " << kill;
        const bool isFirst = samePlacement(*read, first);
        ASSERT_TRUE(isFirst || samePlacement(*read, second)) << "damaged at kill " << kill;
        ++seen[isFirst ? 0 : 1];
    }
    // Kills that all fell before the first write or after many would prove
    // little.
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
    RecordProperty("write_us", static_cast<int>(write.count()));
    RecordProperty("old_or_first", seen[0]);
    RecordProperty("second", seen[1]);
}

// A writer killed half-way leaves its temporary file; the next store in the
// key clears them away.
TEST_F(SettingsCrash, TheNextStoreClearsWhatKilledWritersLeft) {
    const auto write = oneWrite();
    for (int kill = 0; kill < 30; ++kill)
        killWriterAfter(write * (kill % 4));
    oneWrite();
    std::vector<std::string> names;
    for (const auto& entry :
         std::filesystem::directory_iterator(settingsFolder(scratch.at("config"))))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"main_wp.value"});
}

} // namespace
