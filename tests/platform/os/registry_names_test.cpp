/*
 * Tests how key paths and value names map onto files in the store. Lookups ignore case, including
 * for letters outside ASCII; hostile names stay inside the store and remain distinct values; and
 * the program's keys produce a fixed tree of folders and .value files. The checks on disk use the
 * fixture's everything() listing, which walks the whole scratch folder and sorts it.
 */
#include "tests/platform/os/registry_fixture.h"

namespace {

using RegistryNames = RegistryTest;

// Writes under one spelling, then reads through a key opened with differently cased path elements.
TEST_F(RegistryNames, NamesIgnoreCase) {
    HKEY writer = createKey(u"Software\\Tarnwell\\Quorvid");
    ASSERT_EQ(write(writer, u"MAIN_WP", {REG_BINARY, {1, 2}}), ERROR_SUCCESS);
    ASSERT_EQ(write(writer, u"Énergie", {REG_BINARY, {3}}), ERROR_SUCCESS);
    HKEY reader = nullptr;
    ASSERT_EQ(
        RegOpenKeyExW(HKEY_CURRENT_USER, u"SOFTWARE\\tarnwell\\QuorVid", 0, KEY_READ, &reader),
        ERROR_SUCCESS);
    EXPECT_EQ(read(reader, u"main_wp"), (StoredValue{REG_BINARY, {1, 2}}));
    EXPECT_EQ(read(reader, u"Main_Wp"), (StoredValue{REG_BINARY, {1, 2}}));
    // Case folding also maps É to é, not only ASCII letters.
    EXPECT_EQ(read(reader, u"éNERGIE"), (StoredValue{REG_BINARY, {3}}));
    // A name that merely starts with a stored name does not match it.
    EXPECT_EQ(read(reader, u"MAIN_WP2"), std::nullopt);
    RegCloseKey(reader);
    RegCloseKey(writer);
}

// Every name below must stay inside the store and be a value of its own.
TEST_F(RegistryNames, NamesNeverLeaveTheStore) {
    // Key paths with parent steps, forward slashes, control characters, percent escapes, a lone
    // surrogate and a name ending in .value; each must become a key of its own.
    const std::vector<std::u16string> keyPaths = {
        u"..\\..\\..\\..\\escape",
        u".\\.",
        u"a/../../../../escape",
        u"/escape",
        u"\x01\x1f\n",
        u"%2E%2E",
        u"\xD800 lone",
        u".value",
    };
    // Value names with the same traps, plus the empty default-value name, a name shaped like a
    // temporary file, U+0085 and a lone low surrogate.
    const std::vector<std::u16string> valueNames = {
        u"../../../../escape",
        u"..",
        u".",
        u"a/b",
        u"a\\b",
        u"/etc/passwd",
        u"\x01\t\x7f",
        u"%2E%2E",
        u"%252E",
        u".tmp-1-0",
        u".value",
        u"",
        u"\xDC80",
        u"\u0085",
        u"..\\..\\x",
    };
    for (const std::u16string& path : keyPaths) {
        SCOPED_TRACE(toUtf8(path));
        HKEY key = createKey(path);
        ASSERT_NE(key, nullptr);
        // Value i stores i as its first byte, so if two names shared one file, the earlier name
        // would read back the later index.
        for (std::size_t i = 0; i < valueNames.size(); ++i)
            ASSERT_EQ(write(key, valueNames[i], {REG_DWORD, {static_cast<BYTE>(i), 0, 0, 0}}),
                      ERROR_SUCCESS)
                << toUtf8(valueNames[i]);
        RegCloseKey(key);
    }
    // Reopening by path proves that each key path leads back to the folder it was created in.
    for (const std::u16string& path : keyPaths) {
        HKEY key = nullptr;
        ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
        for (std::size_t i = 0; i < valueNames.size(); ++i)
            EXPECT_EQ(read(key, valueNames[i]),
                      (StoredValue{REG_DWORD, {static_cast<BYTE>(i), 0, 0, 0}}))
                << toUtf8(path) << " / " << toUtf8(valueNames[i]);
        RegCloseKey(key);
    }
    // Every entry on disk must lie under the store folder, contain no dot, dot-dot or .tmp
    // element, and hold no byte below 0x20; UTF-8 bytes from 0x80 up pass.
    for (const std::string& path : everything()) {
        EXPECT_TRUE(path.starts_with("quorvid")) << path;
        for (const auto& part : std::filesystem::path(path)) {
            EXPECT_NE(part, ".") << path;
            EXPECT_NE(part, "..") << path;
            EXPECT_FALSE(part.string().starts_with(".tmp")) << path;
        }
        EXPECT_TRUE(std::all_of(path.begin(), path.end(), [](char c) {
            return static_cast<unsigned char>(c) >= 0x20;
        })) << path;
    }
    // Nothing named escape may appear beside the scratch folder, where the parent-step names
    // point.
    EXPECT_FALSE(
        std::filesystem::exists(std::filesystem::path(scratch_.path()).parent_path() / "escape"));
}

// The program's own keys, where a user finds them.
TEST_F(RegistryNames, ProgramKeysLandInTheDocumentedFiles) {
    // Key elements become lowercased folders and each value becomes its lowercased name plus
    // .value; the expected list is sorted like everything(), so each folder comes before its
    // contents.
    HKEY settings = createKey(u"Software\\Tarnwell\\Quorvid");
    ASSERT_EQ(write(settings, u"MAIN_WP", {REG_BINARY, std::vector<BYTE>(44, 1)}), ERROR_SUCCESS);
    RegCloseKey(settings);
    HKEY instance = createKey(u"Software\\Quorvid");
    ASSERT_EQ(write(instance, u"MainFrame_Handle", {REG_DWORD, {1, 0, 0, 0}}), ERROR_SUCCESS);
    ASSERT_EQ(write(instance, u"MainFrame_NewFile", {REG_SZ, stringBytes(u"/a.divx")}),
              ERROR_SUCCESS);
    RegCloseKey(instance);
    const std::string store = "quorvid/registry/current-user/software/";
    const std::vector<std::string> expected = {
        "quorvid",
        "quorvid/registry",
        "quorvid/registry/current-user",
        "quorvid/registry/current-user/software",
        store + "quorvid",
        store + "quorvid/mainframe_handle.value",
        store + "quorvid/mainframe_newfile.value",
        store + "tarnwell",
        store + "tarnwell/quorvid",
        store + "tarnwell/quorvid/main_wp.value",
    };
    EXPECT_EQ(everything(), expected);
    // A 44-byte value gives a 60-byte file, so each value file holds 16 bytes beyond the data.
    EXPECT_EQ(std::filesystem::file_size(userFolder() / "software/tarnwell/quorvid/main_wp.value"),
              44u + 16u);
}

} // namespace
