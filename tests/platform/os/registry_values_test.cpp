/*
 * Tests value storage through the registry API: type and exact bytes surviving a close and reopen,
 * the size query and short-buffer rules, untouched outputs when a value is missing, overwrite and
 * delete, rights checked per handle, rejected handles and arguments, and a folder sync that fails.
 * That failure is injected through registry::syncFolder, which a derived fixture swaps for the
 * lifetime of each of its tests.
 */
#include "platform/os/Os.h"
#include "tests/platform/os/registry_fixture.h"

#include <cerrno>

namespace {

using RegistryValues = RegistryTest;

// 44 distinct bytes falling by 3 from 0xF0 down to 0x6F, with no wraparound, so a shifted or
// truncated copy reads back differently.
std::vector<BYTE> placementBytes() {
    std::vector<BYTE> bytes(44);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<BYTE>(0xF0 - 3 * i);
    return bytes;
}

TEST_F(RegistryValues, KeepTypeAndSizeAcrossHandles) {
    // The handle's four bytes are copied in host byte order, so the expectation holds on either
    // endianness.
    const DWORD handle = 0x04A0001E;
    const std::vector<std::pair<std::u16string, StoredValue>> cases = {
        {u"MAIN_WP", {REG_BINARY, placementBytes()}},
        {u"MainFrame_Handle",
         {REG_DWORD,
          {reinterpret_cast<const BYTE*>(&handle), reinterpret_cast<const BYTE*>(&handle) + 4}}},
        {u"MainFrame_NewFile", {REG_SZ, stringBytes(u"/media/Vidéos/日本語 \U0001F3AC.divx")}},
        {u"unterminated", {REG_SZ, {'a', 0, 'b', 0}}},
        {u"empty", {REG_NONE, {}}},
        {u"", {REG_BINARY, {0, 0, 0}}}, // the key's default value
    };
    HKEY writer = createKey(u"Software\\Tarnwell\\Quorvid");
    for (const auto& [name, value] : cases)
        ASSERT_EQ(write(writer, name, value), ERROR_SUCCESS) << toUtf8(name);
    ASSERT_EQ(RegCloseKey(writer), ERROR_SUCCESS);

    HKEY reader = nullptr;
    ASSERT_EQ(
        RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Tarnwell\\Quorvid", 0, KEY_READ, &reader),
        ERROR_SUCCESS);
    for (const auto& [name, value] : cases)
        EXPECT_EQ(read(reader, name), value) << toUtf8(name);
    EXPECT_EQ(RegCloseKey(reader), ERROR_SUCCESS);
}

TEST_F(RegistryValues, SizeQueryAndShortBuffer) {
    HKEY key = createKey(u"Software\\Quorvid");
    const std::vector<BYTE> text = stringBytes(u"/tmp/a.divx");
    ASSERT_EQ(write(key, u"MainFrame_NewFile", {REG_SZ, text}), ERROR_SUCCESS);

    DWORD type = 99;
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExW(key, u"MainFrame_NewFile", nullptr, &type, nullptr, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, 24u); // 2 x (11 characters + terminator)
    // Type, data and size pointers may all be null, which only checks that the value exists.
    EXPECT_EQ(RegQueryValueExW(key, u"MainFrame_NewFile", nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS);

    // A 10-byte buffer cannot hold 24 bytes: the call reports ERROR_MORE_DATA, sets size to the
    // full 24 and writes nothing.
    std::vector<BYTE> buffer(10, 0xAB);
    size = 10;
    EXPECT_EQ(RegQueryValueExW(key, u"MainFrame_NewFile", nullptr, &type, buffer.data(), &size),
              ERROR_MORE_DATA);
    EXPECT_EQ(size, 24u);
    EXPECT_EQ(buffer, std::vector<BYTE>(10, 0xAB)) << "a short buffer is left alone";

    // With room for 520 bytes, size is cut down to the 24 bytes actually copied.
    buffer.assign(520, 0);
    size = 520;
    EXPECT_EQ(RegQueryValueExW(key, u"MainFrame_NewFile", nullptr, &type, buffer.data(), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(size, 24u);
    EXPECT_TRUE(std::equal(text.begin(), text.end(), buffer.begin()));
    RegCloseKey(key);
}

// Sentinel values show that looking up an absent value writes none of type, size or data; deleting
// it reports not found as well.
TEST_F(RegistryValues, MissingValueChangesNothing) {
    HKEY key = createKey(u"Software\\Quorvid");
    DWORD type = 77;
    DWORD size = 4;
    DWORD data = 0x12345678;
    EXPECT_EQ(RegQueryValueExW(key, u"MainFrame_Handle", nullptr, &type,
                               reinterpret_cast<BYTE*>(&data), &size),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(type, 77u);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(data, 0x12345678u);
    EXPECT_EQ(RegDeleteValueW(key, u"MainFrame_Handle"), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
}

// Replacing 300 binary bytes with a 4-byte DWORD changes both type and size, and no trailing bytes
// of the longer value remain.
TEST_F(RegistryValues, OverwriteAndDelete) {
    HKEY key = createKey(u"Software\\Quorvid");
    ASSERT_EQ(write(key, u"v", {REG_BINARY, std::vector<BYTE>(300, 1)}), ERROR_SUCCESS);
    ASSERT_EQ(write(key, u"v", {REG_DWORD, {1, 2, 3, 4}}), ERROR_SUCCESS);
    EXPECT_EQ(read(key, u"v"), (StoredValue{REG_DWORD, {1, 2, 3, 4}}));
    EXPECT_EQ(RegDeleteValueW(key, u"v"), ERROR_SUCCESS);
    EXPECT_EQ(read(key, u"v"), std::nullopt);
    RegCloseKey(key);
}

// Rights are checked per handle: KEY_READ blocks writes and deletes, while KEY_SET_VALUE allows
// writing but refuses any query, even a size-only one.
TEST_F(RegistryValues, HandleAllowsOnlyWhatItWasOpenedFor) {
    RegCloseKey(createKey(u"Software\\Quorvid"));
    HKEY readOnly = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Quorvid", 0, KEY_READ, &readOnly),
              ERROR_SUCCESS);
    EXPECT_EQ(write(readOnly, u"v", {REG_DWORD, {1, 0, 0, 0}}), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteValueW(readOnly, u"v"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(read(readOnly, u"v"), std::nullopt);

    HKEY setOnly = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Quorvid", 0, KEY_SET_VALUE, &setOnly),
              ERROR_SUCCESS);
    EXPECT_EQ(write(setOnly, u"v", {REG_DWORD, {1, 0, 0, 0}}), ERROR_SUCCESS);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExW(setOnly, u"v", nullptr, nullptr, nullptr, &size),
              ERROR_ACCESS_DENIED);
    // The read-only handle sees the value written through the other handle.
    EXPECT_EQ(read(readOnly, u"v"), (StoredValue{REG_DWORD, {1, 0, 0, 0}}));
    RegCloseKey(readOnly);
    RegCloseKey(setOnly);
}

TEST_F(RegistryValues, BadHandlesAndArguments) {
    HKEY key = createKey(u"Software\\Quorvid");
    ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    HKEY madeUp = reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x1234));
    // A closed handle, a made-up value and null all fail the same way, a second close included.
    for (HKEY bad : {key, madeUp, static_cast<HKEY>(nullptr)}) {
        DWORD size = 0;
        EXPECT_EQ(RegQueryValueExW(bad, u"v", nullptr, nullptr, nullptr, &size),
                  ERROR_INVALID_HANDLE);
        EXPECT_EQ(write(bad, u"v", {REG_DWORD, {1, 0, 0, 0}}), ERROR_INVALID_HANDLE);
        EXPECT_EQ(RegDeleteValueW(bad, u"v"), ERROR_INVALID_HANDLE);
        EXPECT_EQ(RegCloseKey(bad), ERROR_INVALID_HANDLE);
    }
    key = createKey(u"Software\\Quorvid");
    BYTE buffer[4];
    DWORD reserved = 0;
    // A data buffer without a size pointer, and any non-null reserved pointer, are invalid
    // parameters.
    EXPECT_EQ(RegQueryValueExW(key, u"v", nullptr, nullptr, buffer, nullptr),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegQueryValueExW(key, u"v", &reserved, nullptr, nullptr, nullptr),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegSetValueExW(key, u"v", 0, REG_BINARY, nullptr, 4), ERROR_INVALID_PARAMETER);
    // One byte over 1 MiB, 1048577 bytes, is refused, and the failed write leaves no value behind.
    const std::vector<BYTE> huge((1 << 20) + 1);
    EXPECT_EQ(write(key, u"v", {REG_BINARY, huge}), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(read(key, u"v"), std::nullopt);
    RegCloseKey(key);
}

// The folder's sync after the rename (or removal) can fail, on a file system
// that cannot sync folders or after an I/O error. The change is then already
// what every reader sees, and the call says so.
class RegistryFolderSyncFails : public RegistryTest {
protected:
    // saved_ takes the current hook before this body runs, because members are initialised first,
    // so the destructor can put the hook back.
    RegistryFolderSyncFails() { registry::syncFolder = failingSync; }
    ~RegistryFolderSyncFails() override { registry::syncFolder = saved_; }

    static int failingSync(int) {
        errno = EIO;
        return -1;
    }

private:
    registry::FolderSync saved_ = registry::syncFolder;
};

// Write and delete still report success when the sync fails, and reads through the same handle see
// each change at once.
TEST_F(RegistryFolderSyncFails, WriteAndDeleteReportWhatReadersSee) {
    HKEY key = createKey(u"Software\\Quorvid");
    const StoredValue value{REG_BINARY, placementBytes()};
    EXPECT_EQ(write(key, u"MAIN_WP", value), ERROR_SUCCESS);
    EXPECT_EQ(read(key, u"MAIN_WP"), value);
    EXPECT_EQ(RegDeleteValueW(key, u"MAIN_WP"), ERROR_SUCCESS);
    EXPECT_EQ(read(key, u"MAIN_WP"), std::nullopt);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

} // namespace
