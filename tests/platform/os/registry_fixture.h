// A registry of its own for each test: XDG_CONFIG_HOME points into a scratch
// folder for the test's lifetime. Also runs code in a child process,
// optionally without root's power to ignore file permissions.
#pragma once

#include "platform/registry.h"
#include "platform/text.h"
#include "tests/support/ScratchFolder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <optional>
#include <pwd.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

struct StoredValue {
    DWORD type;
    std::vector<BYTE> data;
    bool operator==(const StoredValue&) const = default;
};

// REG_SZ data as the program writes it: UTF-16 with its terminator.
inline std::vector<BYTE> stringBytes(std::u16string_view text) {
    std::vector<BYTE> bytes((text.size() + 1) * sizeof(char16_t));
    std::memcpy(bytes.data(), text.data(), text.size() * sizeof(char16_t));
    return bytes;
}

// Runs body in a forked child and returns its exit code (-1 when it died of a
// signal). With asNobody, a child started as root first becomes "nobody", so
// that file permissions apply to it.
inline int runInChild(const std::function<int()>& body, bool asNobody = false) {
    const pid_t child = fork();
    if (child == 0) {
        if (asNobody && getuid() == 0) {
            const passwd* nobody = getpwnam("nobody");
            if (nobody == nullptr || setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 ||
                setuid(nobody->pw_uid) != 0)
                _exit(100);
        }
        _exit(body());
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class RegistryTest : public ::testing::Test {
protected:
    RegistryTest() {
        if (const char* previous = std::getenv("XDG_CONFIG_HOME"))
            previous_ = previous;
        setenv("XDG_CONFIG_HOME", scratch_.path().c_str(), 1);
    }
    ~RegistryTest() override {
        if (previous_)
            setenv("XDG_CONFIG_HOME", previous_->c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }

    // The folder of HKEY_CURRENT_USER inside the scratch folder.
    std::filesystem::path userFolder() const {
        return std::filesystem::path(scratch_.path()) / "quorvid/registry/current-user";
    }

    // Creates the key (below HKEY_CURRENT_USER) or fails the test.
    HKEY createKey(const std::u16string& path, REGSAM access = KEY_READ | KEY_WRITE) {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr,
                                  REG_OPTION_NON_VOLATILE, access, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        return key;
    }

    static LSTATUS write(HKEY key, const std::u16string& name, const StoredValue& value) {
        return RegSetValueExW(key, name.c_str(), 0, value.type, value.data.data(),
                              static_cast<DWORD>(value.data.size()));
    }

    // The value as a size query and a read see it; nothing when either fails.
    static std::optional<StoredValue> read(HKEY key, const std::u16string& name) {
        DWORD type = 0;
        DWORD size = 0;
        if (RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
            return std::nullopt;
        StoredValue value{REG_NONE, std::vector<BYTE>(size + 1)};
        DWORD got = size + 1;
        if (RegQueryValueExW(key, name.c_str(), nullptr, &value.type, value.data.data(), &got) !=
            ERROR_SUCCESS)
            return std::nullopt;
        value.data.resize(got);
        return value;
    }

    // Every path in the scratch folder, relative to it.
    std::vector<std::string> everything() const {
        std::vector<std::string> paths;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(scratch_.path()))
            paths.push_back(
                std::filesystem::relative(entry.path(), scratch_.path()).generic_string());
        std::sort(paths.begin(), paths.end());
        return paths;
    }

    ScratchFolder scratch_;

private:
    std::optional<std::string> previous_;
};
