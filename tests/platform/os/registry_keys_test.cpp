/*
 * Tests how keys are opened and created below HKEY_CURRENT_USER: the disposition on a first and a
 * repeated create, opening relative to an already open handle, the access a parent handle needs
 * before it can create children, rejected paths and arguments, a plain file standing where a key
 * folder belongs, and where the store lives when XDG_CONFIG_HOME is relative. Each test gets its
 * own scratch store from the fixture, and each key path element becomes a lowercased folder under
 * the user folder.
 */
#include "tests/platform/os/registry_fixture.h"

namespace {

using RegistryKeys = RegistryTest;

// Wraps RegCreateKeyExW with non-volatile storage and no class or security attributes, so a test
// can pass any parent handle and check the disposition; disposition may be null when a test does
// not need it.
LSTATUS createBelow(HKEY parent, const std::u16string& path, HKEY* key, DWORD* disposition,
                    REGSAM access = KEY_READ | KEY_WRITE) {
    return RegCreateKeyExW(parent, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access,
                           nullptr, key, disposition);
}

TEST_F(RegistryKeys, MissingKeyFailsToOpenAndCreateMakesIt) {
    // Seeded with a non-null value so the next check proves that a failed open writes null back
    // into the output handle.
    HKEY key = reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x99));
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Tarnwell\\Quorvid", 0,
                            KEY_READ | KEY_WRITE, &key),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key, nullptr);

    DWORD disposition = 0;
    // The first create makes every missing level at once, each as a lowercased folder below the
    // user folder.
    ASSERT_EQ(createBelow(HKEY_CURRENT_USER, u"Software\\Tarnwell\\Quorvid", &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
    EXPECT_TRUE(std::filesystem::is_directory(userFolder() / "software/tarnwell/quorvid"));
    RegCloseKey(key);

    // Creating the same path again succeeds but reports that the key already existed.
    ASSERT_EQ(createBelow(HKEY_CURRENT_USER, u"Software\\Tarnwell\\Quorvid", &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
    RegCloseKey(key);
    // Software already exists from the previous create, yet the new leaf still counts as created,
    // so the disposition describes only the last path element.
    ASSERT_EQ(createBelow(HKEY_CURRENT_USER, u"Software\\Quorvid", &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY))
        << "parent existed, key did not";
    RegCloseKey(key);
    // A key made by create can afterwards be opened with read-only access.
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Tarnwell\\Quorvid", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

// Handles opened relative to an open key must reach the same data as full paths from
// HKEY_CURRENT_USER, and each handle must live on its own.
TEST_F(RegistryKeys, KeysOpenBelowOpenKeys) {
    HKEY software = createKey(u"Software");
    HKEY product = nullptr;
    DWORD disposition = 0;
    ASSERT_EQ(createBelow(software, u"Quorvid", &product, &disposition), ERROR_SUCCESS);
    ASSERT_EQ(write(product, u"MainFrame_Handle", {REG_DWORD, {7, 0, 0, 0}}), ERROR_SUCCESS);

    HKEY again = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Quorvid", 0, KEY_READ, &again),
              ERROR_SUCCESS);
    EXPECT_EQ(read(again, u"MainFrame_Handle"), (StoredValue{REG_DWORD, {7, 0, 0, 0}}));
    HKEY same = nullptr;
    // A null subkey path opens the key itself, yet it yields a new, distinct handle.
    ASSERT_EQ(RegOpenKeyExW(again, nullptr, 0, KEY_READ, &same), ERROR_SUCCESS);
    EXPECT_NE(same, again);
    RegCloseKey(again);
    EXPECT_EQ(read(same, u"MainFrame_Handle"), (StoredValue{REG_DWORD, {7, 0, 0, 0}}))
        << "a second handle outlives the first";
    for (HKEY key : {software, product, same})
        EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    // Closing the predefined root handle is accepted and reports success.
    EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), ERROR_SUCCESS);
}

// A parent opened with only KEY_READ cannot create a missing child, and the failed attempt leaves
// no folder behind; through the same parent, an existing child still opens.
TEST_F(RegistryKeys, CreatingNeedsCreateAccessOnTheParent) {
    HKEY readOnly = createKey(u"Software", KEY_READ);
    HKEY key = nullptr;
    EXPECT_EQ(createBelow(readOnly, u"Quorvid", &key, nullptr), ERROR_ACCESS_DENIED);
    EXPECT_FALSE(std::filesystem::exists(userFolder() / "software/quorvid"));
    RegCloseKey(createKey(u"Software\\Quorvid"));
    DWORD disposition = 0;
    EXPECT_EQ(createBelow(readOnly, u"Quorvid", &key, &disposition), ERROR_SUCCESS)
        << "an existing key opens";
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
    RegCloseKey(key);
    RegCloseKey(readOnly);
}

TEST_F(RegistryKeys, BadPathsAndArguments) {
    HKEY key = nullptr;
    // A leading backslash, an empty element between two backslashes and a lone backslash each fail
    // as bad paths and leave the output handle null.
    for (const char16_t* path : {u"\\Software", u"Software\\\\Quorvid", u"\\"}) {
        EXPECT_EQ(createBelow(HKEY_CURRENT_USER, path, &key, nullptr), ERROR_BAD_PATHNAME)
            << toUtf8(path);
        EXPECT_EQ(key, nullptr);
    }
    // A single 300-character name is rejected as an invalid parameter, not as a bad path.
    const std::u16string tooLong(300, u'k');
    EXPECT_EQ(createBelow(HKEY_CURRENT_USER, tooLong, &key, nullptr), ERROR_INVALID_PARAMETER);
    // A null output pointer is refused before any lookup happens.
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software", 0, KEY_READ, nullptr),
              ERROR_INVALID_PARAMETER);
    // An options value of 1 in place of REG_OPTION_NON_VOLATILE is refused.
    EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software", 0, nullptr, 1, KEY_READ, nullptr,
                              &key, nullptr),
              ERROR_INVALID_PARAMETER)
        << "volatile keys are not kept";
    // A root handle value the store does not recognise fails as an invalid handle, not as a
    // missing key.
    EXPECT_EQ(RegOpenKeyExW(reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000002)), u"Software",
                            0, KEY_READ, &key),
              ERROR_INVALID_HANDLE);

    // A single trailing backslash is accepted, unlike the doubled backslash above.
    ASSERT_EQ(createBelow(HKEY_CURRENT_USER, u"Software\\Quorvid\\", &key, nullptr), ERROR_SUCCESS)
        << "one trailing backslash is allowed";
    RegCloseKey(key);
}

// A regular file sits where the child key's folder would be: open treats the key as missing, while
// create cannot make the folder, reports access denied and leaves the output handle null.
TEST_F(RegistryKeys, ForeignFileWhereAKeyShouldBe) {
    RegCloseKey(createKey(u"Software"));
    scratch_.writeFile("quorvid/registry/current-user/software/quorvid", "not a folder");
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Quorvid", 0, KEY_READ, &key),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(createBelow(HKEY_CURRENT_USER, u"Software\\Quorvid", &key, nullptr),
              ERROR_ACCESS_DENIED);
    EXPECT_EQ(key, nullptr);
}

// With XDG_CONFIG_HOME set to a relative path, the store falls back to $HOME/.config; HOME points
// into the scratch folder only for the create and is restored at once, while the fixture restores
// XDG_CONFIG_HOME.
TEST_F(RegistryKeys, StoreFollowsHomeWhenNoConfigVariable) {
    const std::string home = scratch_.at("home");
    const char* previousHome = std::getenv("HOME");
    const std::optional<std::string> savedHome =
        previousHome ? std::optional<std::string>(previousHome) : std::nullopt;
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
    HKEY key = createKey(u"Software\\Quorvid");
    if (savedHome)
        setenv("HOME", savedHome->c_str(), 1);
    else
        unsetenv("HOME");
    RegCloseKey(key);
    EXPECT_TRUE(std::filesystem::is_directory(
        home + "/.config/quorvid/registry/current-user/software/quorvid"));
    // No relative folder appears in the working directory, so the relative value was not used at
    // all.
    EXPECT_FALSE(std::filesystem::exists("relative"));
}

} // namespace
