/*
 * Damages, locks down and interrupts the registry store's value files, then checks what reads and
 * writes report. The store keeps this value as a file named after it in a folder for its key. The
 * Damage table lists ways to spoil that file in place; RegistryDamage stores a value, applies one
 * damage, and expects the value to read as absent and, where the case allows, to be replaceable.
 * RegistryRefusals reuses the fixture for denied rights, a size limit, and writers stopped through
 * registry::beforeRename between writing their temporary file and renaming it. Any test must end
 * with no temporary file left unless a writer is still running.
 */
#include "platform/os/Os.h"
#include "tests/platform/os/registry_fixture.h"

#include <csignal>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// A file that cannot be read yields no bytes.
std::vector<char> fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void putFileBytes(const fs::path& path, const std::vector<char>& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), bytes.size());
}

// Damage done to a stored value's file, in place.
struct Damage {
    const char* name;
    std::function<void(const fs::path& file, const fs::path& elsewhere)> apply;
    bool writable; // whether a new value can then replace it
};

// Reads, edits and rewrites the whole file, so an edit may also shorten or lengthen it.
void editBytes(const fs::path& file, const std::function<void(std::vector<char>&)>& edit) {
    std::vector<char> bytes = fileBytes(file);
    edit(bytes);
    putFileBytes(file, bytes);
}

const std::vector<Damage>& damages() {
    // Built once and kept static, so that the instantiation's range, the test names and each test
    // all index one table. Each apply works on the file just stored; the header-only case keeps
    // its first 12 bytes and the empty case none.
    static const std::vector<Damage> all = {
        {"flipped data bit", [](auto& f, auto&) { editBytes(f, [](auto& b) { b[20] ^= 0x10; }); },
         true},
        {"flipped checksum bit",
         [](auto& f, auto&) { editBytes(f, [](auto& b) { b.back() ^= 0x01; }); }, true},
        {"other type", [](auto& f, auto&) { editBytes(f, [](auto& b) { b[4] = 4; }); }, true},
        {"truncated by a byte", [](auto& f, auto&) { editBytes(f, [](auto& b) { b.pop_back(); }); },
         true},
        {"header only", [](auto& f, auto&) { editBytes(f, [](auto& b) { b.resize(12); }); }, true},
        {"empty", [](auto& f, auto&) { editBytes(f, [](auto& b) { b.clear(); }); }, true},
        {"a byte appended", [](auto& f, auto&) { editBytes(f, [](auto& b) { b.push_back(0); }); },
         true},
        {"size field larger", [](auto& f, auto&) { editBytes(f, [](auto& b) { b[8] = 45; }); },
         true},
        {"foreign text",
         [](auto& f, auto&) {
             putFileBytes(f, {'[', 'w', 'p', ']', '\n', '4', '4', '\n'});
         },
         true},
        {"folder in its place",
         [](auto& f, auto&) {
             // With a folder at the value's path, no new value can be written there, hence
             // writable is false.
             fs::remove(f);
             fs::create_directory(f);
         },
         false},
        {"link to an intact copy outside",
         [](auto& f, auto& elsewhere) {
             // The copy outside is intact, yet the value must still read as absent through the
             // link, while a new write must still succeed and read back.
             fs::copy_file(f, elsewhere / "copy.value");
             fs::remove(f);
             fs::create_symlink(elsewhere / "copy.value", f);
         },
         true},
        {"pipe in its place",
         [](auto& f, auto&) {
             fs::remove(f);
             // ASSERT_EQ can be used here because the lambda returns void.
             ASSERT_EQ(mkfifo(f.c_str(), 0600), 0);
         },
         true},
    };
    return all;
}

class RegistryDamage : public RegistryTest, public ::testing::WithParamInterface<std::size_t> {
protected:
    // The two values differ only in their fill byte, so a read shows which one is stored.
    const StoredValue placement{REG_BINARY, std::vector<BYTE>(44, 0x5A)};
    const StoredValue newPlacement{REG_BINARY, std::vector<BYTE>(44, 0x33)};

    // The key path appears in lower case with slashes, and the value name as a lower-case file
    // name with ".value" added.
    fs::path keyFolder() const { return userFolder() / "software/tarnwell/quorvid"; }
    fs::path valueFile() const { return keyFolder() / "main_wp.value"; }

    // Stores placement as "MAIN_WP" and leaves its key open.
    HKEY storePlacement() {
        HKEY key = createKey(u"Software\\Tarnwell\\Quorvid");
        EXPECT_EQ(write(key, u"MAIN_WP", placement), ERROR_SUCCESS);
        return key;
    }

    // Opens the scratch folder and the store to others, the key's folder
    // read-only, so that a child turned "nobody" reaches the value.
    void shareStore(fs::perms keyFolderPerms) const {
        // Folders get 0755 and the value file 0644, so another user can reach and read it. The
        // key's folder is set last, after the loop gave it 0755, so that the mode passed in wins.
        fs::permissions(scratch_.path(), fs::perms(0755));
        for (const auto& entry : fs::recursive_directory_iterator(scratch_.path()))
            if (entry.is_directory())
                fs::permissions(entry.path(), fs::perms(0755));
        fs::permissions(valueFile(), fs::perms(0644));
        fs::permissions(keyFolder(), keyFolderPerms);
    }

    std::vector<fs::path> temporaryFiles() const {
        std::vector<fs::path> found;
        // Temporary files are the key folder's entries whose names begin with ".tmp".
        for (const auto& entry : fs::directory_iterator(keyFolder()))
            if (entry.path().filename().string().starts_with(".tmp"))
                found.push_back(entry.path());
        return found;
    }

    bool hasTemporaryFiles() const { return !temporaryFiles().empty(); }
};

TEST_P(RegistryDamage, DamagedValueReadsAsAbsentAndCanBeReplaced) {
    const Damage& damage = damages()[GetParam()];
    SCOPED_TRACE(damage.name);
    HKEY key = storePlacement();
    ScratchFolder elsewhere;
    damage.apply(valueFile(), elsewhere.path());

    DWORD type = 0;
    DWORD size = 0;
    // A query that only asks for type and size must already report the value missing, as must a
    // full read.
    EXPECT_EQ(RegQueryValueExW(key, u"MAIN_WP", nullptr, &type, nullptr, &size),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(read(key, u"MAIN_WP"), std::nullopt);
    if (damage.writable) {
        EXPECT_EQ(write(key, u"MAIN_WP", newPlacement), ERROR_SUCCESS);
        EXPECT_EQ(read(key, u"MAIN_WP"), newPlacement);
    } else {
        EXPECT_NE(write(key, u"MAIN_WP", newPlacement), ERROR_SUCCESS);
        EXPECT_EQ(read(key, u"MAIN_WP"), std::nullopt);
    }
    // Whether or not the write succeeded, no temporary file may remain in the key's folder.
    EXPECT_FALSE(hasTemporaryFiles());
    RegCloseKey(key);
}

// One test runs per table entry; spaces in the names become underscores because test names cannot
// contain spaces.
INSTANTIATE_TEST_SUITE_P(Cases, RegistryDamage, ::testing::Range<std::size_t>(0, damages().size()),
                         [](const auto& test) {
                             std::string name = damages()[test.param].name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

using RegistryRefusals = RegistryDamage;

// The value file loses all rights, and the child must then find the value missing rather than get
// some other error. Its code 1 means the key did not open, and 2 a different answer from the
// query.
TEST_F(RegistryRefusals, UnreadableValueReadsAsAbsent) {
    RegCloseKey(storePlacement());
    shareStore(fs::perms(0755));
    fs::permissions(valueFile(), fs::perms::none);
    const int result = runInChild(
        [] {
            HKEY key = nullptr;
            if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Tarnwell\\Quorvid", 0, KEY_READ,
                              &key) != ERROR_SUCCESS)
                return 1;
            DWORD size = 0;
            return RegQueryValueExW(key, u"MAIN_WP", nullptr, nullptr, nullptr, &size) ==
                           ERROR_FILE_NOT_FOUND
                       ? 0
                       : 2;
        },
        true);
    EXPECT_EQ(result, 0);
}

// Nobody may write the key's folder: every change fails with an error and the
// stored value stays readable and intact.
TEST_F(RegistryRefusals, ReadOnlyFolderFailsWritesAndKeepsTheValue) {
    RegCloseKey(storePlacement());
    // Mode 0555 leaves the key's folder readable but not writable. The child's codes 2, 3 and 4
    // name the write, delete or subkey creation that did not give ERROR_ACCESS_DENIED, and 5 a
    // value that changed.
    shareStore(fs::perms(0555));
    const StoredValue expected = placement;
    const int result = runInChild(
        [&] {
            HKEY key = nullptr;
            if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Tarnwell\\Quorvid", 0,
                              KEY_READ | KEY_WRITE, &key) != ERROR_SUCCESS)
                return 1;
            if (write(key, u"MAIN_WP", {REG_BINARY, std::vector<BYTE>(44, 1)}) !=
                ERROR_ACCESS_DENIED)
                return 2;
            if (RegDeleteValueW(key, u"MAIN_WP") != ERROR_ACCESS_DENIED)
                return 3;
            HKEY sub = nullptr;
            if (RegCreateKeyExW(key, u"Sub", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ, nullptr,
                                &sub, nullptr) != ERROR_ACCESS_DENIED)
                return 4;
            return read(key, u"MAIN_WP") == expected ? 0 : 5;
        },
        true);
    EXPECT_EQ(result, 0);
    // Back in the parent, the value must read as first stored.
    HKEY key = createKey(u"Software\\Tarnwell\\Quorvid");
    EXPECT_EQ(read(key, u"MAIN_WP"), placement);
    EXPECT_FALSE(hasTemporaryFiles());
    RegCloseKey(key);
}

// A file size limit stands in for a full disk: the write runs out of room
// half-way, which must not touch the stored value.
TEST_F(RegistryRefusals, WriteThatRunsOutOfRoomKeepsTheOldValue) {
    HKEY key = storePlacement();
    const int result = runInChild([key] {
        // Ignoring SIGXFSZ makes writing past the 100-byte limit fail with an error instead of
        // ending the process. The 1000-byte value must then give ERROR_DISK_FULL, while the
        // 50-byte value still fits.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{100, 100};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 1;
        if (write(key, u"MAIN_WP", {REG_BINARY, std::vector<BYTE>(1000, 7)}) != ERROR_DISK_FULL)
            return 2;
        return write(key, u"MAIN_WP", {REG_BINARY, std::vector<BYTE>(50, 7)}) == ERROR_SUCCESS ? 0
                                                                                               : 3;
    });
    EXPECT_EQ(result, 0) << "the small write after the failed one succeeds";
    EXPECT_EQ(read(key, u"MAIN_WP"), (StoredValue{REG_BINARY, std::vector<BYTE>(50, 7)}));

    // A second failed write, this time 4096 bytes, must leave the 50-byte value from the first
    // child in place.
    const int second = runInChild([key] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{100, 100};
        setrlimit(RLIMIT_FSIZE, &limit);
        return write(key, u"MAIN_WP", {REG_BINARY, std::vector<BYTE>(4096, 9)}) == ERROR_DISK_FULL
                   ? 0
                   : 1;
    });
    EXPECT_EQ(second, 0);
    EXPECT_EQ(read(key, u"MAIN_WP"), (StoredValue{REG_BINARY, std::vector<BYTE>(50, 7)}));
    EXPECT_FALSE(hasTemporaryFiles());
    RegCloseKey(key);
}

// Writers killed between making their temporary file and renaming it leave
// the file behind; the next write in the key removes what they left.
TEST_F(RegistryRefusals, WriteRemovesTemporaryFilesOfKilledWriters) {
    HKEY key = storePlacement();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(runInChild([key] {
                      // The hook kills the child between writing its temporary file and the
                      // rename, so runInChild reports -1 and each of the three runs leaves a file
                      // behind.
                      registry::beforeRename = [] { raise(SIGKILL); };
                      return write(key, u"MAIN_WP", {REG_BINARY, std::vector<BYTE>(44, 1)}) ==
                                     ERROR_SUCCESS
                                 ? 0
                                 : 1;
                  }),
                  -1);
    ASSERT_TRUE(hasTemporaryFiles());
    // The killed writes never reached the stored value.
    EXPECT_EQ(read(key, u"MAIN_WP"), placement);
    // This write is the one that must remove the leftover files.
    EXPECT_EQ(write(key, u"MAIN_WP", newPlacement), ERROR_SUCCESS);
    EXPECT_EQ(read(key, u"MAIN_WP"), newPlacement);
    EXPECT_FALSE(hasTemporaryFiles());
    RegCloseKey(key);
}

// Waits until fd is readable, at most ten seconds.
bool readable(int fd) {
    pollfd ready{fd, POLLIN, 0};
    return poll(&ready, 1, 10000) == 1;
}

// A writer of another process stopped half-way keeps its temporary file
// through writes of this one, and its own write then completes.
TEST_F(RegistryRefusals, TemporaryFileOfALivingWriterStays) {
    HKEY key = storePlacement();
    // Static so that the lambda assigned to beforeRename can use the pipes without capturing
    // anything.
    static int paused[2];
    static int resume[2];
    ASSERT_EQ(pipe(paused), 0);
    ASSERT_EQ(pipe(resume), 0);
    // The forked writer stops in the hook: it writes one byte to paused, then blocks until a byte
    // arrives on resume. Any failure on either pipe ends it with code 2.
    const pid_t writer = fork();
    if (writer == 0) {
        registry::beforeRename = [] {
            char byte = 1;
            if (::write(paused[1], &byte, 1) != 1 || ::read(resume[0], &byte, 1) != 1)
                _exit(2);
        };
        _exit(write(key, u"MAIN_WP", newPlacement) == ERROR_SUCCESS ? 0 : 1);
    }
    const bool stopped = readable(paused[0]);
    EXPECT_TRUE(stopped);
    const std::vector<fs::path> pending = temporaryFiles();
    // If the writer never paused, no temporary file is expected.
    EXPECT_EQ(pending.size(), stopped ? 1u : 0u);
    // Writes by this process, to another value and to the same value, must leave the living
    // writer's file in place.
    EXPECT_EQ(write(key, u"OTHER", placement), ERROR_SUCCESS);
    EXPECT_EQ(write(key, u"MAIN_WP", placement), ERROR_SUCCESS);
    for (const fs::path& file : pending)
        EXPECT_TRUE(fs::exists(file)) << file;
    const char go = 1;
    EXPECT_EQ(::write(resume[1], &go, 1), 1);
    int status = 0;
    ASSERT_EQ(waitpid(writer, &status, 0), writer);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The paused writer renames last, so its value wins over the one written in the meantime.
    EXPECT_EQ(read(key, u"MAIN_WP"), newPlacement);
    EXPECT_FALSE(hasTemporaryFiles());
    for (const int fd : {paused[0], paused[1], resume[0], resume[1]})
        close(fd);
    RegCloseKey(key);
}

} // namespace
