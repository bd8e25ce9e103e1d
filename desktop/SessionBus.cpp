#include "desktop/SessionBus.h"

#include "platform/messages.h"

#include <cerrno>
#include <chrono>
#include <ctime>
#include <poll.h>

namespace {

constexpr short kEnding = POLLERR | POLLHUP | POLLNVAL;

std::uint64_t monotonicMicroseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000000u +
           static_cast<std::uint64_t>(now.tv_nsec) / 1000u;
}

// Rounded up, so that the timer never fires before sd-bus's deadline and
// finds nothing to do.
UINT millisecondsUntil(std::uint64_t deadline) {
    const std::uint64_t now = monotonicMicroseconds();
    if (deadline <= now)
        return 0;
    const std::uint64_t wait = (deadline - now + 999) / 1000;
    return wait > 0x7FFFFFFF ? 0x7FFFFFFFu : static_cast<UINT>(wait);
}

} // namespace

SessionBus::SessionBus() : timer_([this] { serve(false); }) {}

SessionBus::~SessionBus() {
    close();
}

bool SessionBus::open() {
    if (bus_ != nullptr)
        return true;
    sd_bus* bus = nullptr;
    if (sd_bus_open_user(&bus) < 0)
        return false;
    bus_ = bus;
    rearm();
    return bus_ != nullptr;
}

void SessionBus::close() {
    if (bus_ == nullptr)
        return;
    flushBounded();
    timer_.stop();
    if (watchId_ != 0)
        unwatchDescriptor(watchId_);
    watchId_ = 0;
    bus_ = sd_bus_close_unref(bus_);
}

void SessionBus::rearm() {
    if (bus_ != nullptr && !serving_)
        follow(false);
}

void SessionBus::descriptorReady(int, short events, void* context) {
    auto* self = static_cast<SessionBus*>(context);
    // The loop drops a watch that reported its end once this returns.
    if ((events & kEnding) != 0)
        self->watchId_ = 0;
    self->serve((events & kEnding) != 0);
}

// Messages sd-bus has already read wait in its queue while the descriptor
// reads as idle; its timeout is then 0, so the timer comes back for them.
void SessionBus::serve(bool hungUp) {
    if (bus_ == nullptr || serving_)
        return;
    serving_ = true;
    int result = 0;
    for (int handled = 0; handled < kMessagesPerTurn; ++handled)
        if ((result = sd_bus_process(bus_, nullptr)) <= 0)
            break;
    serving_ = false;
    if ((result < 0 && result != -EBUSY) || (hungUp && sd_bus_is_open(bus_) <= 0)) {
        lose();
        return;
    }
    follow(result > 0);
}

void SessionBus::follow(bool moreQueued) {
    const int events = sd_bus_get_events(bus_);
    if (events < 0) {
        lose();
        return;
    }
    watch(static_cast<short>(events & (POLLIN | POLLOUT)));
    armTimer(moreQueued);
}

void SessionBus::watch(short events) {
    if (watchId_ != 0 && events == watchedEvents_)
        return;
    if (watchId_ != 0)
        unwatchDescriptor(watchId_);
    watchId_ = watchDescriptor(sd_bus_get_fd(bus_), events, &SessionBus::descriptorReady, this);
    watchedEvents_ = events;
}

void SessionBus::armTimer(bool moreQueued) {
    std::uint64_t deadline = 0;
    if (moreQueued) {
        timer_.start(0);
        return;
    }
    if (sd_bus_get_timeout(bus_, &deadline) < 0 || deadline == UINT64_MAX) {
        timer_.stop();
        return;
    }
    timer_.start(millisecondsUntil(deadline));
}

void SessionBus::lose() {
    timer_.stop();
    if (watchId_ != 0)
        unwatchDescriptor(watchId_);
    watchId_ = 0;
    bus_ = sd_bus_close_unref(bus_);
    if (onLost_)
        onLost_();
}

void SessionBus::flushBounded() {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(kFlushBoundMs);
    for (;;) {
        std::uint64_t queued = 0;
        if (sd_bus_process(bus_, nullptr) < 0 || sd_bus_get_n_queued_write(bus_, &queued) < 0 ||
            queued == 0)
            return;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        const int events = sd_bus_get_events(bus_);
        if (left.count() <= 0 || events < 0)
            return;
        pollfd entry{sd_bus_get_fd(bus_), static_cast<short>(events), 0};
        poll(&entry, 1, static_cast<int>(left.count()));
    }
}
