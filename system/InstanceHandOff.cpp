#include "system/InstanceHandOff.h"

#include "app/AppGlobals.h"
#include "app/FileOpening.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/registry.h"
#include "platform/window.h"
#include "platform/window_state.h"

#include <cstdint>
#include <vector>

namespace {

inline constexpr LPCWSTR kHandleValue = u"MainFrame_Handle";
inline constexpr LPCWSTR kNewFileValue = u"MainFrame_NewFile";
// A handed path with its terminating zero, in bytes.
constexpr DWORD kMaxPathBytes = kPathMax * sizeof(char16_t);

std::u16string instanceKeyPath(LPCWSTR productName) {
    return std::u16string(u"Software\\") + (productName != nullptr ? productName : u"");
}

// Read and write, else write only, else a new key.
HKEY openInstanceKey(LPCWSTR productName) {
    const std::u16string path = instanceKeyPath(productName);
    HKEY key = nullptr;
    for (REGSAM access : {KEY_READ | KEY_WRITE, KEY_SET_VALUE})
        if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, access, &key) == ERROR_SUCCESS)
            return key;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_READ | KEY_WRITE, nullptr, &key, nullptr) == ERROR_SUCCESS)
        return key;
    return nullptr;
}

// The published window, or null when the value is missing or not a DWORD.
HWND publishedWindow(HKEY key) {
    DWORD type = REG_NONE;
    DWORD size = 0;
    if (RegQueryValueExW(key, kHandleValue, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        type != REG_DWORD || size > sizeof(DWORD))
        return nullptr;
    DWORD handle = 0;
    size = sizeof handle;
    if (RegQueryValueExW(key, kHandleValue, nullptr, &type, reinterpret_cast<BYTE*>(&handle),
                         &size) != ERROR_SUCCESS)
        return nullptr;
    return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(handle));
}

bool answersProbe(HWND window) {
    return window != nullptr && IsWindow(window) &&
           SendMessageW(window, WMU_INSTANCE_PROBE, 0, 0) ==
               static_cast<LRESULT>(WMU_INSTANCE_PROBE);
}

bool storeHandedPath(HKEY key, const std::u16string& path) {
    const auto bytes = static_cast<DWORD>((path.size() + 1) * sizeof(char16_t));
    if (path.empty() || bytes > kMaxPathBytes)
        return false;
    return RegSetValueExW(key, kNewFileValue, 0, REG_SZ,
                          reinterpret_cast<const BYTE*>(path.c_str()), bytes) == ERROR_SUCCESS;
}

// Brings the window above the others, leaving it an ordinary window.
void bringToFront(HWND window) {
    SetForegroundWindow(window);
    SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

} // namespace

bool handOffFile(LPCWSTR productName, const std::u16string& path) {
    HKEY key = openInstanceKey(productName);
    if (key == nullptr)
        return false;
    const HWND running = publishedWindow(key);
    // Telling the running instance when the path could not be stored would
    // make it load whatever an earlier hand-off left there.
    const bool handed = answersProbe(running) && storeHandedPath(key, path);
    RegCloseKey(key);
    if (handed)
        PostMessageW(running, WMU_NEW_FILE, 0, 0);
    return handed;
}

bool publishMainWindow(LPCWSTR productName, HWND mainWindow) {
    HKEY key = openInstanceKey(productName);
    if (key == nullptr)
        return false;
    const auto handle = static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(mainWindow));
    RegSetValueExW(key, kHandleValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&handle),
                   sizeof handle);
    RegCloseKey(key);
    return true;
}

std::u16string readHandedFile(LPCWSTR productName) {
    HKEY key = openInstanceKey(productName);
    if (key == nullptr)
        return {};
    DWORD type = REG_NONE;
    DWORD size = 0;
    std::u16string path;
    if (RegQueryValueExW(key, kNewFileValue, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
        type == REG_SZ && size >= sizeof(char16_t) && size <= kMaxPathBytes &&
        size % sizeof(char16_t) == 0) {
        std::vector<char16_t> text(size / sizeof(char16_t), u'\0');
        if (RegQueryValueExW(key, kNewFileValue, nullptr, &type,
                             reinterpret_cast<BYTE*>(text.data()), &size) == ERROR_SUCCESS &&
            text.back() == u'\0')
            path.assign(text.data());
    }
    RegCloseKey(key);
    return path;
}

LRESULT onNewFileMessage() {
    const std::u16string path = readHandedFile(kProductName);
    if (path.empty() || !isReadableFile(path.c_str()) || !loadFile(path))
        return 0;
    if (!IsIconic(appGlobals.mainWindow))
        bringToFront(appGlobals.mainWindow);
    return 0;
}
