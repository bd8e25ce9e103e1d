#include "tests/support/RootListener.h"

#include <cstring>
#include <poll.h>

namespace {

// A value runs to the next space, or to the closing quote when it opens with
// one; a backslash takes the next character as it is, in both.
bool readValue(const std::string& text, std::size_t& at, std::string* value) {
    const bool quoted = at < text.size() && text[at] == '"';
    at += quoted ? 1 : 0;
    while (at < text.size()) {
        const char c = text[at++];
        if (c == '\\') {
            if (at == text.size())
                return false;
            value->push_back(text[at++]);
        } else if (quoted && c == '"') {
            return at == text.size() || text[at] == ' ';
        } else if (!quoted && c == ' ') {
            --at;
            return true;
        } else {
            value->push_back(c);
        }
    }
    return !quoted;
}

} // namespace

StartupMessage parseStartupMessage(const std::string& text) {
    StartupMessage message;
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos)
        return message;
    message.type = text.substr(0, colon);
    std::size_t at = colon + 1;
    while (true) {
        while (at < text.size() && text[at] == ' ')
            ++at;
        if (at == text.size())
            break;
        const std::size_t equals = text.find('=', at);
        if (equals == std::string::npos)
            return message;
        std::string value;
        std::size_t valueAt = equals + 1;
        if (!readValue(text, valueAt, &value))
            return message;
        message.values[text.substr(at, equals - at)] = value;
        at = valueAt;
    }
    message.ok = true;
    return message;
}

RootListener::RootListener() : display_(XOpenDisplay(nullptr)) {
    if (display_ == nullptr)
        return;
    XSelectInput(display_, DefaultRootWindow(display_),
                 SubstructureNotifyMask | PropertyChangeMask);
    XSync(display_, False);
}

RootListener::~RootListener() {
    if (display_ != nullptr)
        XCloseDisplay(display_);
}

void RootListener::ping(Window window, long timestamp) const {
    sendProtocolMessage(window, 32, static_cast<long>(XInternAtom(display_, "_NET_WM_PING", False)),
                        timestamp, window);
}

void RootListener::sendProtocolMessage(Window window, int format, long protocol, long timestamp,
                                       Window pinged) const {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = format;
    event.xclient.data.l[0] = protocol;
    event.xclient.data.l[1] = timestamp;
    event.xclient.data.l[2] = static_cast<long>(pinged);
    XSendEvent(display_, window, False, NoEventMask, &event);
    XSync(display_, False);
}

void RootListener::read() {
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type == ClientMessage)
            take(event.xclient);
    }
}

bool RootListener::waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    read();
    while (!done()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd fd{ConnectionNumber(display_), POLLIN, 0};
        poll(&fd, 1, static_cast<int>(left.count()));
        read();
    }
    return true;
}

const PingAnswer* RootListener::answerTo(long timestamp) const {
    for (const PingAnswer& answer : answers_)
        if (answer.timestamp == timestamp)
            return &answer;
    return nullptr;
}

void RootListener::take(const XClientMessageEvent& event) {
    if (event.message_type == XInternAtom(display_, "_NET_STARTUP_INFO_BEGIN", False) &&
        event.format == 8)
        takeStartupPiece(event, true);
    else if (event.message_type == XInternAtom(display_, "_NET_STARTUP_INFO", False) &&
             event.format == 8)
        takeStartupPiece(event, false);
    else if (event.message_type == XInternAtom(display_, "WM_PROTOCOLS", False) &&
             event.format == 32 &&
             event.data.l[0] == static_cast<long>(XInternAtom(display_, "_NET_WM_PING", False)))
        answers_.push_back({event.window, event.data.l[1], static_cast<Window>(event.data.l[2])});
}

// Pieces of 20 bytes, the first of type _NET_STARTUP_INFO_BEGIN, joined by
// the window they name; the first nul ends the message.
void RootListener::takeStartupPiece(const XClientMessageEvent& event, bool first) {
    if (!first && partial_.count(event.window) == 0)
        return;
    std::string& text = partial_[event.window];
    if (first)
        text.clear();
    const char* bytes = event.data.b;
    const char* end = static_cast<const char*>(std::memchr(bytes, '\0', 20));
    text.append(bytes, end != nullptr ? end : bytes + 20);
    if (end != nullptr) {
        startupMessages_.push_back(text);
        partial_.erase(event.window);
    }
}
