// The root window watched from a connection of its own, as a window manager
// and a launcher watch it: the answers to _NET_WM_PING and the startup
// notification messages that clients send there. It also sends pings as a
// manager does. Reads never block; waitFor has a deadline.
#pragma once

#include <X11/Xlib.h>
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

// gtest's parameterised tests name a type None.
#undef None

struct PingAnswer {
    Window window = 0;  // the event's window: the root for a proper answer
    long timestamp = 0; // data.l[1]
    Window pinged = 0;  // data.l[2]
};

// A startup notification message parsed as receivers parse it: the type
// before the colon, then key=value pairs whose values may be quoted and
// escaped with backslashes. ok is false for text that breaks those rules.
struct StartupMessage {
    bool ok = false;
    std::string type;
    std::map<std::string, std::string> values;
};
StartupMessage parseStartupMessage(const std::string& text);

class RootListener {
public:
    // Opens $DISPLAY; watches the root for client messages sent with
    // SubstructureNotify (ping answers) and PropertyChange (startup
    // notification) masks.
    RootListener();
    ~RootListener();
    RootListener(const RootListener&) = delete;
    RootListener& operator=(const RootListener&) = delete;

    Display* display() const { return display_; }

    // The ping a window manager sends to a client's top-level window.
    void ping(Window window, long timestamp) const;
    // Any WM_PROTOCOLS client message to window, for malformed pings.
    void sendProtocolMessage(Window window, int format, long protocol, long timestamp,
                             Window pinged) const;

    // Reads every event that has arrived, without waiting.
    void read();
    // Reads until done() holds or the time is up; done()'s last answer.
    bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit);

    // The answer with this timestamp, null while none has arrived (a
    // manager's own pings may be answered too).
    const PingAnswer* answerTo(long timestamp) const;
    bool answered(long timestamp) const { return answerTo(timestamp) != nullptr; }
    // Complete startup messages, in the order their last piece arrived.
    const std::vector<std::string>& startupMessages() const { return startupMessages_; }

private:
    void take(const XClientMessageEvent& event);
    void takeStartupPiece(const XClientMessageEvent& event, bool first);

    Display* display_ = nullptr;
    std::vector<PingAnswer> answers_;
    std::map<Window, std::string> partial_; // startup messages by sender window
    std::vector<std::string> startupMessages_;
};
