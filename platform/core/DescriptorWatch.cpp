#include "platform/core/DescriptorWatch.h"

#include <algorithm>

namespace {

constexpr short kAskable = POLLIN | POLLPRI | POLLOUT;
constexpr short kEnding = POLLERR | POLLHUP | POLLNVAL;

struct Watch {
    unsigned id;
    int fd;
    short events;
    DescriptorCallback callback;
    void* context;
    bool running;
};

std::vector<Watch>& watches() {
    static std::vector<Watch> list;
    return list;
}

std::vector<Watch>::iterator findWatch(unsigned id) {
    return std::find_if(watches().begin(), watches().end(),
                        [id](const Watch& watch) { return watch.id == id; });
}

unsigned freshId() {
    static unsigned last = 0;
    do {
        ++last;
    } while (last == 0 || findWatch(last) != watches().end());
    return last;
}

// False when the watch is gone or its callback is already running. The
// callback may add and remove watches, so the watch is looked up again after.
bool callWatch(unsigned id, short events) {
    auto watch = findWatch(id);
    if (watch == watches().end() || watch->running)
        return false;
    watch->running = true;
    const Watch called = *watch;
    called.callback(called.fd, events, called.context);
    watch = findWatch(id);
    if (watch == watches().end())
        return true;
    watch->running = false;
    if ((events & kEnding) != 0)
        watches().erase(watch);
    return true;
}

// What poll() said goes stale once a callback has run: it may have read
// from another watched descriptor, or served it in a nested loop.
short eventsNow(pollfd& entry) {
    entry.revents = 0;
    return poll(&entry, 1, 0) > 0 ? entry.revents : 0;
}

} // namespace

unsigned watchDescriptor(int fd, short events, DescriptorCallback callback, void* context) {
    if (fd < 0 || callback == nullptr || (events & ~kAskable) != 0)
        return 0;
    const unsigned id = freshId();
    watches().push_back(Watch{id, fd, events, callback, context, false});
    return id;
}

bool unwatchDescriptor(unsigned id) {
    const auto watch = findWatch(id);
    if (watch == watches().end())
        return false;
    watches().erase(watch);
    return true;
}

std::vector<unsigned> appendWatches(std::vector<pollfd>& fds) {
    std::vector<unsigned> ids;
    for (const Watch& watch : watches()) {
        if (watch.running)
            continue;
        fds.push_back(pollfd{watch.fd, watch.events, 0});
        ids.push_back(watch.id);
    }
    return ids;
}

bool serveWatches(pollfd* entries, const std::vector<unsigned>& ids) {
    bool called = false;
    for (size_t i = 0; i < ids.size(); ++i) {
        const short events = called ? eventsNow(entries[i]) : entries[i].revents;
        if (events != 0 && callWatch(ids[i], events))
            called = true;
    }
    return called;
}

bool serveReadyWatches() {
    if (watches().empty())
        return false;
    std::vector<pollfd> fds;
    const std::vector<unsigned> ids = appendWatches(fds);
    return !fds.empty() && poll(fds.data(), fds.size(), 0) > 0 && serveWatches(fds.data(), ids);
}
