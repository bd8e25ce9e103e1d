/*
 * Keeps a list of timers keyed by window and id, each with its next due time in steady-clock
 * milliseconds. SetTimer adds or replaces an entry. The message loop asks millisecondsToNextTimer
 * how long it may wait, takeDueTimer turns a due entry into a WM_TIMER that carries the callback
 * pointer in lParam, and timerProcedure checks that lParam at dispatch. Entries go away through
 * KillTimer or killWindowTimers.
 */
#include "platform/core/Timers.h"

#include "platform/kernel.h"
#include "platform/window.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

struct Timer {
    HWND window;
    UINT_PTR id;
    UINT period;
    TIMERPROC callback;
    std::int64_t due; // steady milliseconds
};

std::vector<Timer> timers;
// Each timer without a window takes the next value of this counter as its id, whatever id the
// caller passed.
UINT_PTR nextThreadTimerId = 0x7FFF0000;

std::int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

Timer* findTimer(HWND window, UINT_PTR id) {
    for (Timer& timer : timers)
        if (timer.window == window && timer.id == id)
            return &timer;
    return nullptr;
}

} // namespace

// A period of 0 becomes 1 ms. For a window, a timer with the same id is replaced in place: the new
// period and callback apply, and it is next due one period from now. Timers without a window
// always get a fresh id, so they never replace one.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT milliseconds, TIMERPROC callback) {
    if (window != nullptr && !IsWindow(window))
        return 0;
    if (window == nullptr)
        id = nextThreadTimerId++;
    const UINT period = milliseconds == 0 ? 1 : milliseconds;
    if (Timer* existing = findTimer(window, id)) {
        *existing = Timer{window, id, period, callback, nowMs() + period};
        return window == nullptr ? id : (id == 0 ? 1 : id);
    }
    timers.push_back(Timer{window, id, period, callback, nowMs() + period});
    return window == nullptr ? id : (id == 0 ? 1 : id);
}

BOOL KillTimer(HWND window, UINT_PTR id) {
    for (auto it = timers.begin(); it != timers.end(); ++it)
        if (it->window == window && it->id == id) {
            timers.erase(it);
            return TRUE;
        }
    return FALSE;
}

// Example: the soonest due time is 1500 and now is 1200, so the wait is 300. An overdue timer
// gives 0, and long waits are capped at 2^30 ms.
int millisecondsToNextTimer() {
    if (timers.empty())
        return -1;
    std::int64_t soonest = timers.front().due;
    for (const Timer& timer : timers)
        soonest = std::min(soonest, timer.due);
    const std::int64_t wait = soonest - nowMs();
    return wait <= 0 ? 0 : static_cast<int>(std::min<std::int64_t>(wait, 1 << 30));
}

// Takes the first due timer in list order. With remove false the due time is left alone, so
// peeking again finds the same timer. Missed ticks collapse into one: due at 1000 with a period of
// 100, taken at 1350, the timer is next due at 1450.
bool takeDueTimer(HWND window, MSG* message, bool remove) {
    const std::int64_t now = nowMs();
    for (Timer& timer : timers) {
        if (timer.due > now || (window != nullptr && timer.window != window))
            continue;
        *message = MSG{timer.window,   WM_TIMER, timer.id, reinterpret_cast<LPARAM>(timer.callback),
                       GetTickCount(), {}};
        if (remove)
            timer.due = now + timer.period;
        return true;
    }
    return false;
}

// The callback is returned only when lParam matches the one stored for that window and id. A
// WM_TIMER posted by hand with any other lParam gets null.
TIMERPROC timerProcedure(HWND window, UINT_PTR id, LPARAM lParam) {
    const Timer* timer = findTimer(window, id);
    if (timer == nullptr || timer->callback == nullptr ||
        reinterpret_cast<LPARAM>(timer->callback) != lParam)
        return nullptr;
    return timer->callback;
}

void killWindowTimers(HWND window) {
    std::erase_if(timers, [window](const Timer& timer) { return timer.window == window; });
}
