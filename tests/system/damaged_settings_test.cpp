// Settings that cannot be used: a value of the wrong size or type, a store
// file damaged on disk, a store the program may not read. The program starts
// with its default window, never fails for it, and stores a good placement at
// exit wherever it may write.
#include "tests/system/SettingsProgram.h"
#include "tests/system/StoredPlacement.h"

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A placement far from the default one: read by mistake, it would show.
const WINDOWPLACEMENT kElsewhere = normalPlacement({100, 80, 700, 560});

std::string contentOf(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::string& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Changes the low byte of rcNormalPosition.left inside the value's file: a
// placement still plausible, but no longer the one whose check sum is stored.
void damageFile(const std::string& file) {
    std::string bytes = contentOf(file);
    constexpr std::size_t kHeader = 12;
    bytes.at(kHeader + offsetof(WINDOWPLACEMENT, rcNormalPosition)) ^= 0x04;
    writeBytes(file, bytes);
}

struct UnusableValue {
    const char* name;
    DWORD type;
    std::size_t size; // bytes of kElsewhere kept, zeros after
    bool damaged;     // the file garbled after the write
};

void PrintTo(const UnusableValue& value, std::ostream* out) {
    *out << value.name;
}

const UnusableValue kUnusableValues[] = {
    {"Short", REG_BINARY, 40, false},
    {"Long", REG_BINARY, 48, false},
    {"Dword", REG_DWORD, 44, false},
    {"DamagedFile", REG_BINARY, 44, true},
};

class DamagedSettings : public SettingsProgram, public testing::WithParamInterface<UnusableValue> {
protected:
    // Starts on what the store holds and expects the default window.
    void startWithDefault() {
        ASSERT_NO_FATAL_FAILURE(start());
        EXPECT_TRUE(waitForClient(defaultClient())) << client() << ", expected " << defaultClient();
    }
};

TEST_P(DamagedSettings, StartsWithTheDefaultAndStoresAGoodPlacement) {
    const UnusableValue& bad = GetParam();
    StoredValue value = valueOf(kElsewhere, bad.type);
    value.bytes.resize(bad.size);
    ASSERT_TRUE(writeStoredValue(config(), value));
    if (bad.damaged)
        damageFile(placementFile(config()));
    ASSERT_NO_FATAL_FAILURE(startWithDefault());
    const ScreenRect frame = outer();
    closeAndWait();
    const WINDOWPLACEMENT stored = storedAfterExit();
    EXPECT_EQ(stored.showCmd, static_cast<UINT>(SW_SHOWNORMAL));
    EXPECT_EQ(stored.rcNormalPosition, workspaceRect(frame));
}

INSTANTIATE_TEST_SUITE_P(Values, DamagedSettings, testing::ValuesIn(kUnusableValues),
                         [](const testing::TestParamInfo<UnusableValue>& parameter) {
                             return std::string(parameter.param.name);
                         });

class UnusableStore : public DamagedSettings {};

// Root reads any folder, whatever its mode.
TEST_F(UnusableStore, UnreadableFolderStartsWithTheDefaultAndKeepsTheValue) {
    if (geteuid() == 0)
        GTEST_SKIP() << "runs as root, which reads a folder of mode 000 all the same";
    ASSERT_TRUE(writeStoredValue(config(), valueOf(kElsewhere)));
    const std::string folder = settingsFolder(config());
    const std::string before = contentOf(placementFile(config()));
    ASSERT_EQ(chmod(folder.c_str(), 0), 0);
    ASSERT_NO_FATAL_FAILURE(startWithDefault());
    closeAndWait();
    ASSERT_EQ(chmod(folder.c_str(), 0700), 0);
    EXPECT_EQ(contentOf(placementFile(config())), before);
}

// A file where the key's folder belongs: the key can be neither opened nor
// made, whoever runs the program.
TEST_F(UnusableStore, FileInPlaceOfTheKeyStartsWithTheDefaultAndStaysAFile) {
    const std::string key = settingsFolder(config());
    fs::create_directories(fs::path(key).parent_path());
    writeBytes(key, "not a key");
    ASSERT_NO_FATAL_FAILURE(startWithDefault());
    closeAndWait();
    EXPECT_TRUE(fs::is_regular_file(key));
    EXPECT_EQ(contentOf(key), "not a key");
}

} // namespace
