/*
 * Implements the registry calls on top of folders. Each open key is an OpenKey holding a folder
 * descriptor and the access mask granted to it. It is stored by shared_ptr in a process-wide
 * KeyTable, and the OpenKey's address serves as the HKEY. Every call first resolves its handle
 * through the table, except HKEY_CURRENT_USER, whose folder is opened afresh. It then checks the
 * access mask and passes the folder descriptor and the encoded name to the registry store
 * functions. RegCloseKey removes the table entry; the folder closes when the last shared_ptr to
 * its OpenKey goes.
 */
#include "platform/registry.h"

#include "platform/os/Os.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace {

struct OpenKey {
    registry::Fd folder;
    REGSAM access = 0;
};

// The handles given out. A handle is looked up here before use, so a closed or
// made-up one is refused instead of followed; a call in progress keeps its key
// alive while another thread closes the handle.
class KeyTable {
public:
    HKEY add(std::shared_ptr<OpenKey> key) {
        const HKEY handle = reinterpret_cast<HKEY>(key.get());
        std::lock_guard lock(mutex_);
        keys_.emplace(handle, std::move(key));
        return handle;
    }

    std::shared_ptr<OpenKey> find(HKEY handle) {
        std::lock_guard lock(mutex_);
        const auto found = keys_.find(handle);
        // Returns a copy of the shared_ptr, so the key outlives a concurrent remove until the
        // caller drops it.
        return found == keys_.end() ? nullptr : found->second;
    }

    bool remove(HKEY handle) {
        std::lock_guard lock(mutex_);
        // Only a live handle erases one entry, so closing the same handle twice fails the second
        // time.
        return keys_.erase(handle) == 1;
    }

private:
    std::mutex mutex_;
    std::unordered_map<HKEY, std::shared_ptr<OpenKey>> keys_;
};

KeyTable& keyTable() {
    static KeyTable table;
    return table;
}

// The open key behind a handle. HKEY_CURRENT_USER is opened afresh, so that
// it follows the environment, and made first when create is set.
LSTATUS resolve(HKEY handle, bool create, std::shared_ptr<OpenKey>* key) {
    if (handle != HKEY_CURRENT_USER) {
        *key = keyTable().find(handle);
        return *key ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
    }
    auto root = std::make_shared<OpenKey>();
    root->access = KEY_ALL_ACCESS;
    // Without create, a missing root folder gives ERROR_FILE_NOT_FOUND. The root is granted full
    // access.
    if (const LSTATUS status = registry::openRootFolder(create, &root->folder);
        status != ERROR_SUCCESS)
        return status;
    *key = std::move(root);
    return ERROR_SUCCESS;
}

LSTATUS openSubKey(HKEY parentHandle, LPCWSTR subKey, REGSAM access, bool create, HKEY* result,
                   bool* created) {
    std::shared_ptr<OpenKey> parent;
    if (const LSTATUS status = resolve(parentHandle, create, &parent); status != ERROR_SUCCESS)
        return status;
    // Making sub-keys requires KEY_CREATE_SUB_KEY on the parent. For example, with a parent opened
    // with KEY_READ, RegCreateKeyExW opens an existing sub-key but turns a missing one into
    // ERROR_ACCESS_DENIED instead of not found.
    const bool mayCreate = create && (parent->access & KEY_CREATE_SUB_KEY) != 0;
    auto key = std::make_shared<OpenKey>();
    // The new key receives the access the caller asked for, not intersected with the parent's
    // access.
    key->access = access;
    // A null sub-key becomes an empty path, which yields a second handle to the parent's own key.
    LSTATUS status = registry::openKeyFolder(parent->folder.get(), subKey ? subKey : u"", mayCreate,
                                             &key->folder, created);
    if (create && !mayCreate && status == ERROR_FILE_NOT_FOUND)
        status = ERROR_ACCESS_DENIED;
    if (status == ERROR_SUCCESS)
        *result = keyTable().add(std::move(key));
    return status;
}

// Runs action(folder, value file name) on the key when its handle allows the
// access needed.
template <typename Action>
LSTATUS onValue(HKEY handle, LPCWSTR name, REGSAM needed, Action action) {
    std::shared_ptr<OpenKey> key;
    const bool writing = (needed & KEY_SET_VALUE) != 0;
    // A write resolves HKEY_CURRENT_USER with create, so the first RegSetValueExW on it makes the
    // root folders.
    if (const LSTATUS status = resolve(handle, writing, &key); status != ERROR_SUCCESS)
        return status;
    if ((key->access & needed) == 0)
        return ERROR_ACCESS_DENIED;
    // A null name becomes the empty name. A name whose encoded form would not fit a file name
    // gives ERROR_INVALID_PARAMETER.
    const auto fileName = registry::valueFileName(name ? name : u"");
    if (!fileName)
        return ERROR_INVALID_PARAMETER;
    return action(key->folder.get(), *fileName);
}

} // namespace

LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM access, HKEY* result) {
    if (result == nullptr)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    // Only zero options are accepted.
    if (options != 0)
        return ERROR_INVALID_PARAMETER;
    bool created = false;
    return openSubKey(key, subKey, access, false, result, &created);
}

LSTATUS RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD /*reserved*/, LPWSTR /*className*/,
                        DWORD options, REGSAM access, const SECURITY_ATTRIBUTES* /*security*/,
                        HKEY* result, DWORD* disposition) {
    if (result == nullptr)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    // Only REG_OPTION_NON_VOLATILE is accepted.
    if (options != REG_OPTION_NON_VOLATILE)
        return ERROR_INVALID_PARAMETER;
    bool created = false;
    const LSTATUS status = openSubKey(key, subKey, access, true, result, &created);
    if (status == ERROR_SUCCESS && disposition != nullptr)
        *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    return status;
}

LSTATUS RegQueryValueExW(HKEY key, LPCWSTR name, DWORD* reserved, DWORD* type, BYTE* data,
                         DWORD* size) {
    // reserved must be null, and a data buffer requires a size.
    if (reserved != nullptr || (data != nullptr && size == nullptr))
        return ERROR_INVALID_PARAMETER;
    return onValue(key, name, KEY_QUERY_VALUE, [&](int folder, const std::string& fileName) {
        const auto value = registry::readValue(folder, fileName);
        if (!value)
            return ERROR_FILE_NOT_FOUND;
        const auto needed = static_cast<DWORD>(value->data.size());
        if (type != nullptr)
            *type = value->type;
        // If the buffer is too small, the type is still filled, the data is left untouched and the
        // required length is reported. For example, a 12-byte value with *size 8 gives *size 12
        // and ERROR_MORE_DATA. With data null and size set, only the length is returned.
        if (data != nullptr && *size < needed) {
            *size = needed;
            return ERROR_MORE_DATA;
        }
        if (data != nullptr)
            std::copy(value->data.begin(), value->data.end(), data);
        if (size != nullptr)
            *size = needed;
        return ERROR_SUCCESS;
    });
}

LSTATUS RegSetValueExW(HKEY key, LPCWSTR name, DWORD /*reserved*/, DWORD type, const BYTE* data,
                       DWORD size) {
    // Null data with size 0 stores an empty value.
    if (data == nullptr && size != 0)
        return ERROR_INVALID_PARAMETER;
    return onValue(key, name, KEY_SET_VALUE, [&](int folder, const std::string& fileName) {
        return registry::writeValue(folder, fileName, type, data, size);
    });
}

LSTATUS RegDeleteValueW(HKEY key, LPCWSTR name) {
    return onValue(key, name, KEY_SET_VALUE, [](int folder, const std::string& fileName) {
        return registry::deleteValue(folder, fileName);
    });
}

LSTATUS RegCloseKey(HKEY key) {
    // HKEY_CURRENT_USER has no table entry, because its folder lives only for one call, so closing
    // it always succeeds.
    if (key == HKEY_CURRENT_USER)
        return ERROR_SUCCESS;
    return keyTable().remove(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}
