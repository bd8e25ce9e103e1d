#include "tests/system/StoredPlacement.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr LPCWSTR kKey = u"Software\\Tarnwell\\Quorvid";
constexpr LPCWSTR kValue = u"MAIN_WP";

HKEY openKey(const std::string& config, bool create) {
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    HKEY key = nullptr;
    const LSTATUS status =
        create ? RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                 KEY_READ | KEY_WRITE, nullptr, &key, nullptr)
               : RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key);
    return status == ERROR_SUCCESS ? key : nullptr;
}

} // namespace

std::string settingsFolder(const std::string& config) {
    return config + "/quorvid/registry/current-user/software/tarnwell/quorvid";
}

std::string placementFile(const std::string& config) {
    return settingsFolder(config) + "/main_wp.value";
}

std::optional<StoredValue> readStoredValue(const std::string& config) {
    HKEY key = openKey(config, false);
    if (key == nullptr)
        return std::nullopt;
    StoredValue value;
    DWORD size = 0;
    LSTATUS status = RegQueryValueExW(key, kValue, nullptr, &value.type, nullptr, &size);
    value.bytes.resize(size);
    if (status == ERROR_SUCCESS)
        status = RegQueryValueExW(key, kValue, nullptr, &value.type, value.bytes.data(), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || size != value.bytes.size())
        return std::nullopt;
    return value;
}

bool writeStoredValue(const std::string& config, const StoredValue& value) {
    HKEY key = openKey(config, true);
    if (key == nullptr)
        return false;
    const LSTATUS status = RegSetValueExW(key, kValue, 0, value.type, value.bytes.data(),
                                          static_cast<DWORD>(value.bytes.size()));
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

bool settingsKeyExists(const std::string& config) {
    HKEY key = openKey(config, false);
    if (key != nullptr)
        RegCloseKey(key);
    return key != nullptr;
}

std::optional<WINDOWPLACEMENT> storedPlacement(const std::string& config) {
    const std::optional<StoredValue> value = readStoredValue(config);
    if (!value || value->type != REG_BINARY || value->bytes.size() != sizeof(WINDOWPLACEMENT))
        return std::nullopt;
    WINDOWPLACEMENT placement;
    std::memcpy(&placement, value->bytes.data(), sizeof placement);
    return placement;
}

StoredValue valueOf(const WINDOWPLACEMENT& placement, DWORD type) {
    const auto* bytes = reinterpret_cast<const BYTE*>(&placement);
    return {type, std::vector<BYTE>(bytes, bytes + sizeof placement)};
}

WINDOWPLACEMENT normalPlacement(const RECT& rect, UINT showCommand) {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    placement.showCmd = showCommand;
    placement.ptMinPosition = {-1, -1};
    placement.ptMaxPosition = {-1, -1};
    placement.rcNormalPosition = rect;
    return placement;
}

WINDOWPLACEMENT writerPlacement(int index) {
    return index == 0 ? normalPlacement({10, 20, 650, 500})
                      : normalPlacement({300, 200, 1100, 900}, SW_SHOWMAXIMIZED);
}
