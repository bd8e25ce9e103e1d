/*
 * Stress-tests the registry store across processes and threads. Children are forked and held back
 * on a pipe until the parent closes it, so they all begin together, and their exit codes carry the
 * results back. In one test, two writer processes overwrite one value with distinct, self-checking
 * contents while two threads read it. In another, four processes race to create a key, and in a
 * third, four threads open, write and close handles at once.
 */
#include "tests/platform/os/registry_fixture.h"

#include <atomic>
#include <thread>

namespace {

using RegistryConcurrency = RegistryTest;

// Writes per writer process; isWhole also rejects any iteration at or above it.
constexpr DWORD kWrites = 1000;

// Starts body in a child that first waits for the go pipe to close, so that
// all children start together. Returns the child's id.
pid_t startChild(int goPipe[2], const std::function<int()>& body) {
    // The child closes its copy of the write end and reads until end of file, which comes only
    // once every write end is closed, in the parent and in each child. _exit then ends it with
    // body's result without running the forked copy's exit handlers.
    const pid_t child = fork();
    if (child == 0) {
        close(goPipe[1]);
        char ignored;
        while (read(goPipe[0], &ignored, 1) > 0) {
        }
        _exit(body());
    }
    return child;
}

// Gives -1 if the fork failed, the wait failed or the child did not exit normally; exit codes only
// reach 255.
int waitForExit(pid_t child) {
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Writer w's value number i: a type and size of its own, i in the first four
// bytes and the rest derived from both, so any mix of two writes shows.
StoredValue writerValue(int writer, DWORD iteration) {
    // Writer 1 stores 44 bytes as REG_BINARY and writer 2 stores 600 bytes as REG_SZ. At iteration
    // 2, byte 4 is 2 * 7 + 4 * 3 = 26 from writer 1 and 2 * 7 + 4 * 5 = 34 from writer 2, so bytes
    // from the two writers differ.
    StoredValue value{writer == 1 ? REG_BINARY : REG_SZ, std::vector<BYTE>(writer == 1 ? 44 : 600)};
    std::memcpy(value.data.data(), &iteration, sizeof iteration);
    for (std::size_t i = 4; i < value.data.size(); ++i)
        value.data[i] = static_cast<BYTE>(iteration * 7 + i * (writer == 1 ? 3 : 5));
    return value;
}

bool isWhole(const StoredValue& value) {
    // The type tells which writer wrote the value and the first four bytes tell the iteration. The
    // value is whole only when its type, size and bytes all equal what writerValue gives for them.
    const int writer = value.type == REG_BINARY ? 1 : value.type == REG_SZ ? 2 : 0;
    DWORD iteration = 0;
    if (writer == 0 || value.data.size() < sizeof iteration)
        return false;
    std::memcpy(&iteration, value.data.data(), sizeof iteration);
    return iteration < kWrites && value == writerValue(writer, iteration);
}

// One query into a buffer large enough for either writer's value, so that
// the value cannot change between a size query and the read.
std::optional<StoredValue> readOnce(HKEY key) {
    StoredValue value{REG_NONE, std::vector<BYTE>(1024)};
    DWORD size = 1024;
    // 1024 is above the larger 600-byte value; size comes back as the stored length, and the data
    // is cut to it.
    if (RegQueryValueExW(key, u"MainFrame_NewFile", nullptr, &value.type, value.data.data(),
                         &size) != ERROR_SUCCESS)
        return std::nullopt;
    value.data.resize(size);
    return value;
}

// Exit codes 1, 2 and 3 tell which step failed; 0 means every write and the close succeeded.
int writeMany(int writer) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Quorvid", 0, KEY_WRITE, &key) != ERROR_SUCCESS)
        return 1;
    for (DWORD i = 0; i < kWrites; ++i) {
        const StoredValue value = writerValue(writer, i);
        if (RegSetValueExW(key, u"MainFrame_NewFile", 0, value.type, value.data.data(),
                           static_cast<DWORD>(value.data.size())) != ERROR_SUCCESS)
            return 2;
    }
    return RegCloseKey(key) == ERROR_SUCCESS ? 0 : 3;
}

TEST_F(RegistryConcurrency, ReadersNeverSeeTornOrMixedValues) {
    HKEY key = createKey(u"Software\\Quorvid");
    // Seeding the value means it exists throughout, so a read that finds nothing counts as bad.
    ASSERT_EQ(write(key, u"MainFrame_NewFile", writerValue(1, 0)), ERROR_SUCCESS);
    int goPipe[2];
    ASSERT_EQ(pipe(goPipe), 0);
    const pid_t first = startChild(goPipe, [] { return writeMany(1); });
    const pid_t second = startChild(goPipe, [] { return writeMany(2); });

    std::atomic<bool> done{false};
    std::atomic<int> reads{0};
    std::atomic<int> bad{0};
    auto readContinually = [&] {
        while (!done) {
            const auto value = readOnce(key);
            ++reads;
            if (!value || !isWhole(*value))
                ++bad;
        }
    };
    std::thread reader1(readContinually);
    std::thread reader2(readContinually);
    // Closing both ends here releases both children together while the readers are already
    // running.
    close(goPipe[0]);
    close(goPipe[1]);
    EXPECT_EQ(waitForExit(first), 0);
    EXPECT_EQ(waitForExit(second), 0);
    // Readers stop only after both writers have exited.
    done = true;
    reader1.join();
    reader2.join();

    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(bad.load(), 0) << "of " << reads.load() << " reads";
    const auto last = read(key, u"MainFrame_NewFile");
    ASSERT_TRUE(last);
    // Whichever writer wrote last, its final value must be the one that remains.
    EXPECT_TRUE(*last == writerValue(1, kWrites - 1) || *last == writerValue(2, kWrites - 1));
    RegCloseKey(key);
}

TEST_F(RegistryConcurrency, ExactlyOneCreatorMakesTheKey) {
    int goPipe[2];
    ASSERT_EQ(pipe(goPipe), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < 4; ++i)
        children.push_back(startChild(goPipe, [] {
            HKEY key = nullptr;
            DWORD disposition = 0;
            // Four children race to create the same key and return its disposition as their exit
            // code; 10 marks a failed call.
            if (RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Tarnwell\\Quorvid", 0, nullptr,
                                REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE, nullptr, &key,
                                &disposition) != ERROR_SUCCESS)
                return 10;
            return static_cast<int>(disposition);
        }));
    close(goPipe[0]);
    close(goPipe[1]);
    std::vector<int> results;
    for (pid_t child : children)
        results.push_back(waitForExit(child));
    EXPECT_EQ(std::count(results.begin(), results.end(), REG_CREATED_NEW_KEY), 1);
    EXPECT_EQ(std::count(results.begin(), results.end(), REG_OPENED_EXISTING_KEY), 3);
}

// Handles opened and closed on many threads at once stay distinct and usable.
TEST_F(RegistryConcurrency, HandlesOnManyThreads) {
    // The key exists before the threads start, so they only open it.
    RegCloseKey(createKey(u"Software\\Quorvid"));
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&failures, t] {
            // Each thread has its own value name, v0 to v3, so only the key and the handle table
            // are shared.
            const std::u16string name = u"v" + std::u16string(1, static_cast<char16_t>(u'0' + t));
            for (int i = 0; i < 200; ++i) {
                HKEY key = nullptr;
                // REG_DWORD bytes with i in the first byte and t in the last; i stays below 200
                // and so fits in a byte.
                const StoredValue value{REG_DWORD, {static_cast<BYTE>(i), 0, 0, BYTE(t)}};
                if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Quorvid", 0, KEY_READ | KEY_WRITE,
                                  &key) != ERROR_SUCCESS ||
                    write(key, name, value) != ERROR_SUCCESS || read(key, name) != value ||
                    RegCloseKey(key) != ERROR_SUCCESS)
                    ++failures;
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
}

} // namespace
