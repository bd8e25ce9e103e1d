// The settings the program keeps between runs, read and written by a test
// through the registry of a given configuration folder, as the program
// itself reads and writes them.
#pragma once

#include "platform/registry.h"
#include "platform/window_state.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

// What the store holds under "MAIN_WP": its type and its bytes.
struct StoredValue {
    DWORD type = REG_NONE;
    std::vector<BYTE> bytes;
};

// The folder of the program's key and the file of its placement value below
// the configuration folder config.
std::string settingsFolder(const std::string& config);
std::string placementFile(const std::string& config);

// The registry calls below act on config's store: HKEY_CURRENT_USER follows
// XDG_CONFIG_HOME, which they set for this process.
std::optional<StoredValue> readStoredValue(const std::string& config);
bool writeStoredValue(const std::string& config, const StoredValue& value);
// The key exists (as a folder the store can open).
bool settingsKeyExists(const std::string& config);

// A 44-byte REG_BINARY value read as a placement; nothing for any other.
std::optional<WINDOWPLACEMENT> storedPlacement(const std::string& config);
StoredValue valueOf(const WINDOWPLACEMENT& placement, DWORD type = REG_BINARY);
// A normal placement with rcNormalPosition rect.
WINDOWPLACEMENT normalPlacement(const RECT& rect, UINT showCommand = SW_SHOWNORMAL);

inline bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

inline std::ostream& operator<<(std::ostream& out, const RECT& rect) {
    return out << "{" << rect.left << ", " << rect.top << ", " << rect.right << ", " << rect.bottom
               << "}";
}

// The two placements the crash test's writer stores in turn.
WINDOWPLACEMENT writerPlacement(int index);
