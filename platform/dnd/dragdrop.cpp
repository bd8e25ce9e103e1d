#include "platform/dragdrop.h"

#include "platform/dnd/Dnd.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <set>

struct HDROP__ {
    std::vector<std::u16string> paths;
    POINT point;
    bool inClient;
};

namespace {

// Live handles, so that a stale or forged handle reads as empty instead of
// touching freed memory.
std::mutex liveLock;
std::set<HDROP> live;

// Runs work on the drop while the lock keeps it alive; false for a bad handle.
template <typename Work>
bool withDrop(HDROP drop, Work work) {
    std::lock_guard lock(liveLock);
    if (drop == nullptr || live.count(drop) == 0)
        return false;
    work(*drop);
    return true;
}

} // namespace

HDROP createDropHandle(std::vector<std::u16string> paths, POINT point, bool inClient) {
    auto drop = std::make_unique<HDROP__>(HDROP__{std::move(paths), point, inClient});
    std::lock_guard lock(liveLock);
    live.insert(drop.get());
    return drop.release();
}

UINT DragQueryFileW(HDROP drop, UINT index, LPWSTR buffer, UINT size) {
    UINT result = 0;
    withDrop(drop, [&](const HDROP__& files) {
        if (index == 0xFFFFFFFFu) {
            result = static_cast<UINT>(files.paths.size());
            return;
        }
        if (index >= files.paths.size())
            return;
        const std::u16string& path = files.paths[index];
        if (buffer == nullptr) {
            result = static_cast<UINT>(path.size());
            return;
        }
        if (size == 0)
            return;
        result = static_cast<UINT>(std::min<std::size_t>(path.size(), size - 1));
        std::copy_n(path.begin(), result, buffer);
        buffer[result] = u'\0';
    });
    return result;
}

BOOL DragQueryPoint(HDROP drop, POINT* point) {
    BOOL inClient = FALSE;
    if (point == nullptr)
        return FALSE;
    withDrop(drop, [&](const HDROP__& files) {
        *point = files.point;
        inClient = files.inClient ? TRUE : FALSE;
    });
    return inClient;
}

void DragFinish(HDROP drop) {
    std::lock_guard lock(liveLock);
    if (drop != nullptr && live.erase(drop) != 0)
        delete drop;
}
