#include "system/SettingsStore.h"

#include "app/AppGlobals.h"
#include "platform/registry.h"

namespace {

inline constexpr LPCWSTR kSettingsKey = u"Software\\Tarnwell\\Quorvid";
inline constexpr LPCWSTR kPlacementValue = u"MAIN_WP";
constexpr REGSAM kAccess = KEY_READ | KEY_WRITE;
constexpr DWORD kPlacementSize = 44;
static_assert(sizeof(WINDOWPLACEMENT) == kPlacementSize);

HKEY openSettingsKey() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, kAccess, &key) == ERROR_SUCCESS)
        return key;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                        kAccess, nullptr, &key, nullptr) == ERROR_SUCCESS)
        return key;
    return nullptr;
}

void readPlacement(HKEY key) {
    DWORD type = REG_NONE;
    DWORD size = 0;
    if (RegQueryValueExW(key, kPlacementValue, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        type != REG_BINARY || size > kPlacementSize)
        return;
    WINDOWPLACEMENT placement{};
    size = kPlacementSize;
    if (RegQueryValueExW(key, kPlacementValue, nullptr, &type, reinterpret_cast<BYTE*>(&placement),
                         &size) != ERROR_SUCCESS ||
        size != kPlacementSize)
        return;
    appGlobals.placement = placement;
    appGlobals.havePlacement = TRUE;
}

} // namespace

bool loadSettings() {
    HKEY key = openSettingsKey();
    if (key == nullptr)
        return false;
    readPlacement(key);
    RegCloseKey(key);
    return true;
}

bool saveSettings() {
    HKEY key = openSettingsKey();
    if (key == nullptr)
        return false;
    if (appGlobals.havePlacement)
        RegSetValueExW(key, kPlacementValue, 0, REG_BINARY,
                       reinterpret_cast<const BYTE*>(&appGlobals.placement), kPlacementSize);
    RegCloseKey(key);
    return true;
}
