/*
 * Keeps accelerator tables in a mutex-guarded map keyed by handle, each handle being the address
 * of its own entry vector, so the tables can be used from any thread. Tables are built from
 * entries given directly or from registered RT_ACCELERATOR resources, which are copied when
 * loaded. Lookups hand out copies made under the lock. matchAccelerator returns the command of the
 * first entry that fits a key or character message.
 */
#include "platform/accelerators.h"

#include "platform/messages.h"
#include "platform/modal/Modal.h"
#include "platform/os/Os.h"
#include "platform/resources.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace {

struct Tables {
    std::mutex mutex;
    // unique_ptr keeps each vector at a fixed address, which is also its handle, even when the map
    // rehashes.
    std::unordered_map<HACCEL, std::unique_ptr<std::vector<ACCEL>>> live;
};

Tables& tables() {
    // A function-local static, so it is built on first use by whichever thread gets there first.
    static Tables instance;
    return instance;
}

bool isKeyMessage(UINT message) {
    return message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
}

bool isCharMessage(UINT message) {
    return message == WM_CHAR || message == WM_SYSCHAR;
}

bool matches(const ACCEL& entry, UINT message, WPARAM wParam, KeyModifiers held) {
    if (entry.key != wParam)
        return false;
    // Virtual-key entries need all three modifiers to match exactly, so Ctrl+S does not fire for
    // Ctrl+Shift+S.
    if (entry.fVirt & FVIRTKEY) {
        return isKeyMessage(message) && held.control == bool(entry.fVirt & FCONTROL) &&
               held.alt == bool(entry.fVirt & FALT) && held.shift == bool(entry.fVirt & FSHIFT);
    }
    // Character entries ignore Ctrl and Shift. Only Alt is compared, through whether the message
    // is WM_SYSCHAR.
    return isCharMessage(message) && (message == WM_SYSCHAR) == bool(entry.fVirt & FALT);
}

} // namespace

bool registerAcceleratorTable(LPCWSTR name, std::vector<ACCEL> entries) {
    if (entries.empty())
        return false;
    DWORD size = static_cast<DWORD>(entries.size() * sizeof(ACCEL));
    auto object = std::make_shared<const std::vector<ACCEL>>(std::move(entries));
    // The resource's data is the ACCEL array, as LockResource callers expect.
    std::shared_ptr<const void> data(object, object->data());
    return registerObjectResource(RT_ACCELERATOR, name, data, size, ResourceKind::Accelerators);
}

HACCEL LoadAcceleratorsW(HINSTANCE module, LPCWSTR name) {
    auto entries = static_cast<const ACCEL*>(
        findObjectResource(module, RT_ACCELERATOR, name, ResourceKind::Accelerators));
    if (!entries)
        return nullptr;
    // The entry count is the resource's byte size divided by sizeof(ACCEL).
    DWORD size = SizeofResource(module, FindResourceW(module, name, RT_ACCELERATOR));
    return CreateAcceleratorTableW(entries, static_cast<int>(size / sizeof(ACCEL)));
}

HACCEL CreateAcceleratorTableW(const ACCEL* entries, int count) {
    if (!entries || count <= 0)
        return nullptr;
    // The table keeps its own copy of the caller's entries.
    auto table = std::make_unique<std::vector<ACCEL>>(entries, entries + count);
    HACCEL handle = reinterpret_cast<HACCEL>(table.get());
    std::lock_guard lock(tables().mutex);
    tables().live.emplace(handle, std::move(table));
    return handle;
}

BOOL DestroyAcceleratorTable(HACCEL table) {
    std::lock_guard lock(tables().mutex);
    // Erasing frees the vector, so destroying a handle a second time gives FALSE.
    return tables().live.erase(table) ? TRUE : FALSE;
}

int CopyAcceleratorTableW(HACCEL table, ACCEL* entries, int count) {
    std::vector<ACCEL> copy;
    if (!acceleratorEntries(table, copy))
        return 0;
    // A null buffer asks only for the number of entries.
    if (!entries)
        return static_cast<int>(copy.size());
    // At most count entries are copied; a negative count copies none.
    int copied = std::clamp(count, 0, static_cast<int>(copy.size()));
    std::copy_n(copy.begin(), copied, entries);
    return copied;
}

bool acceleratorEntries(HACCEL table, std::vector<ACCEL>& entries) {
    std::lock_guard lock(tables().mutex);
    auto found = tables().live.find(table);
    if (found == tables().live.end())
        return false;
    entries = *found->second;
    return true;
}

int matchAccelerator(const ACCEL* entries, int count, UINT message, WPARAM wParam,
                     KeyModifiers modifiers) {
    // Earlier entries win when several match.
    for (int i = 0; entries && i < count; ++i)
        if (matches(entries[i], message, wParam, modifiers))
            return entries[i].cmd;
    return -1;
}
