#include "desktop/LoopTimer.h"

#include "platform/messages.h"

#include <map>

namespace {

// A timer callback gets no context but its id.
std::map<UINT_PTR, LoopTimer*>& timersById() {
    static std::map<UINT_PTR, LoopTimer*> timers;
    return timers;
}

} // namespace

LoopTimer::LoopTimer(std::function<void()> onFire) : onFire_(std::move(onFire)) {}

LoopTimer::~LoopTimer() {
    stop();
}

void LoopTimer::start(UINT milliseconds) {
    stop();
    id_ = SetTimer(nullptr, 0, milliseconds, &LoopTimer::fired);
    if (id_ != 0)
        timersById()[id_] = this;
}

void LoopTimer::stop() {
    if (id_ == 0)
        return;
    KillTimer(nullptr, id_);
    timersById().erase(id_);
    id_ = 0;
}

void LoopTimer::fired(HWND, UINT, UINT_PTR id, DWORD) {
    const auto found = timersById().find(id);
    if (found == timersById().end())
        return;
    LoopTimer* timer = found->second;
    timer->stop();
    // The function may delete the timer: nothing of it is touched after.
    const std::function<void()> onFire = timer->onFire_;
    onFire();
}
