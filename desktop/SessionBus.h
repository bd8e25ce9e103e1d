// The connection to the user's session bus, served by the message loop: the
// loop watches its descriptor and a loop timer stands for its timeouts, so
// the bus has no thread of its own and keeps being served inside the nested
// loops of dialogs and menus. Without a session bus, or once it has gone, it
// stays closed and says nothing. User-interface thread only.
#pragma once

#include "desktop/LoopTimer.h"

#include <functional>
#include <systemd/sd-bus.h>

class SessionBus {
public:
    // The longest close() waits for the bus to take what is still queued.
    static constexpr int kFlushBoundMs = 500;
    // The most messages one turn of the loop handles; the rest follow on
    // the next turns, after the window's own messages.
    static constexpr int kMessagesPerTurn = 64;

    SessionBus();
    ~SessionBus();
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    // Connects without waiting for the bus to answer. False, silently, when
    // there is no session bus to connect to.
    bool open();
    // Hands the bus what is queued (waiting at most kFlushBoundMs), then
    // closes it. Nothing is called back afterwards.
    void close();
    bool isOpen() const { return bus_ != nullptr; }
    // Null while closed.
    sd_bus* get() const { return bus_; }

    // Call after queueing messages outside the bus's own callbacks: the
    // watch then also waits until the descriptor takes them, and the timer
    // follows the earliest pending reply. Never blocks.
    void rearm();
    // Called once when the bus goes away by itself (the daemon ended, an
    // error); the bus is closed by then.
    void setLostHandler(std::function<void()> onLost) { onLost_ = std::move(onLost); }

private:
    static void descriptorReady(int fd, short events, void* context);
    void serve(bool hungUp);
    // The watch asks for what sd-bus waits for, the timer for its next
    // deadline (at once when moreQueued).
    void follow(bool moreQueued);
    void watch(short events);
    void armTimer(bool moreQueued);
    void lose();
    void flushBounded();

    sd_bus* bus_ = nullptr;
    unsigned watchId_ = 0;
    short watchedEvents_ = 0;
    bool serving_ = false;
    LoopTimer timer_;
    std::function<void()> onLost_;
};
