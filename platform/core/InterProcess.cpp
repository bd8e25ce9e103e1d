// SendMessageW / PostMessageW to windows of other processes of this program.
// A request is a client message on the target window carrying the message,
// wParam, lParam (32 bits each), the window to answer to and a serial; the
// answer is a client message on that window with the serial, the result and
// the answering window. Any client can send such messages, so serials are
// random (32 bits travel) and an answer must name the window asked.
#include "platform/core/InterProcess.h"

#include "platform/core/EventTranslator.h"
#include "platform/core/WindowTable.h"
#include "platform/core/X11Connection.h"

#include <X11/Xatom.h>
#include <chrono>
#include <cstdint>
#include <poll.h>
#include <random>
#include <unistd.h>

namespace {

constexpr const char* kMarkAtom = "_QUORVID_PLATFORM_WINDOW";
constexpr const char* kRequestAtom = "_QUORVID_MESSAGE";
constexpr const char* kReplyAtom = "_QUORVID_MESSAGE_REPLY";

std::uint32_t newSerial() {
    static std::random_device source;
    return static_cast<std::uint32_t>(source());
}

bool windowExists(Display* display, Window window) {
    XWindowAttributes attributes;
    return x11Succeeds(display, [&] { XGetWindowAttributes(display, window, &attributes); });
}

// Another client may destroy it: answers to a dead window would be lost, so
// it is made again when gone.
Window replyWindow(Display* display) {
    static Window window = None;
    static Display* owner = nullptr;
    if (window == None || owner != display || !windowExists(display, window)) {
        XSetWindowAttributes attributes{};
        window = XCreateWindow(display, DefaultRootWindow(display), -1, -1, 1, 1, 0, 0, InputOnly,
                               CopyFromParent, 0, &attributes);
        owner = display;
    }
    return window;
}

bool isMarkedWindow(Display* display, Window window) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool ok = x11Succeeds(display, [&] {
        XGetWindowProperty(display, window, internAtom(display, kMarkAtom), 0, 1, False,
                           XA_CARDINAL, &type, &format, &count, &after, &data);
    });
    if (data != nullptr)
        XFree(data);
    return ok && type == XA_CARDINAL && count == 1;
}

XEvent clientMessage(Display* display, Window window, const char* atom, const long (&data)[5]) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.display = display;
    event.xclient.window = window;
    event.xclient.message_type = internAtom(display, atom);
    event.xclient.format = 32;
    for (int i = 0; i < 5; ++i)
        event.xclient.data.l[i] = data[i];
    return event;
}

bool sendRequest(Display* display, Window target, Window answerTo, std::uint32_t serial,
                 UINT message, WPARAM wParam, LPARAM lParam) {
    const long data[5] = {static_cast<long>(message), static_cast<long>(wParam & 0xFFFFFFFF),
                          static_cast<long>(lParam & 0xFFFFFFFF), static_cast<long>(answerTo),
                          static_cast<long>(serial)};
    XEvent event = clientMessage(display, target, kRequestAtom, data);
    return x11Succeeds(display, [&] { XSendEvent(display, target, False, NoEventMask, &event); });
}

struct WaitState {
    Window target;
    Window answerTo;
    std::uint32_t serial;
};

// Format-32 items come back sign-extended: compare their 32 bits.
bool sameBits(long item, unsigned long value) {
    return static_cast<std::uint32_t>(item) == static_cast<std::uint32_t>(value);
}

// An answer (ours, late or forged: only ours is used, the rest are dropped
// so that a flood of them cannot pile up), or a request to us (answered
// while we wait, so that two processes sending to each other do not stall).
Bool isReplyOrRequest(Display* display, XEvent* event, XPointer) {
    return event->type == ClientMessage && event->xclient.format == 32 &&
           (event->xclient.message_type == internAtom(display, kRequestAtom) ||
            event->xclient.message_type == internAtom(display, kReplyAtom));
}

bool isOurAnswer(const XClientMessageEvent& event, const WaitState& state) {
    return event.message_type == internAtom(event.display, kReplyAtom) &&
           event.window == state.answerTo && sameBits(event.data.l[0], state.serial) &&
           sameBits(event.data.l[2], state.target);
}

std::int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

LRESULT awaitReply(Display* display, const WaitState& state) {
    const std::int64_t deadline = nowMs() + kSendMessageTimeoutMs;
    for (std::int64_t now = nowMs(); now < deadline && currentX11Display() == display;
         now = nowMs()) {
        XEvent event;
        if (XCheckIfEvent(display, &event, isReplyOrRequest, nullptr)) {
            if (isOurAnswer(event.xclient, state))
                return static_cast<LRESULT>(static_cast<std::int32_t>(event.xclient.data.l[1]));
            handleInterProcessEvent(event);
            continue;
        }
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, static_cast<int>(deadline - now));
    }
    return 0;
}

} // namespace

void markWindowForInterProcess(Display* display, Window window) {
    const long pid = static_cast<long>(getpid());
    XChangeProperty(display, window, internAtom(display, kMarkAtom), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
}

bool isOtherClientsWindow(HWND window) {
    return !madeByThisConnection(xidFromHwnd(window));
}

LRESULT sendToOtherProcess(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Display* display = x11Display();
    const Window target = xidFromHwnd(window);
    if (!isPrivateMessage(message) || display == nullptr || !isMarkedWindow(display, target))
        return 0;
    const WaitState state{target, replyWindow(display), newSerial()};
    if (!sendRequest(display, target, state.answerTo, state.serial, message, wParam, lParam))
        return 0;
    return awaitReply(display, state);
}

bool postToOtherProcess(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Display* display = x11Display();
    const Window target = xidFromHwnd(window);
    if (!isPrivateMessage(message) || display == nullptr || !isMarkedWindow(display, target))
        return false;
    return sendRequest(display, target, None, 0, message, wParam, lParam);
}

bool handleInterProcessEvent(XEvent& event) {
    XClientMessageEvent& request = event.xclient;
    if (event.type != ClientMessage || request.format != 32 ||
        request.message_type != internAtom(request.display, kRequestAtom))
        return false;
    const HWND window = hwndFromXid(request.window);
    const auto message = static_cast<UINT>(request.data.l[0]);
    const auto wParam = static_cast<WPARAM>(static_cast<std::uint32_t>(request.data.l[1]));
    const auto lParam = static_cast<LPARAM>(static_cast<std::int32_t>(request.data.l[2]));
    const auto answerTo = static_cast<Window>(request.data.l[3]);
    const bool handled = isPrivateMessage(request.data.l[0]) && findWindow(window) != nullptr;
    if (answerTo == None) {
        if (handled)
            PostMessageW(window, message, wParam, lParam);
        return true;
    }
    const LRESULT result = handled ? SendMessageW(window, message, wParam, lParam) : 0;
    const long data[5] = {request.data.l[4], static_cast<long>(result & 0xFFFFFFFF),
                          static_cast<long>(request.window), 0, 0};
    Display* display = request.display;
    XEvent reply = clientMessage(display, answerTo, kReplyAtom, data);
    x11Succeeds(display, [&] { XSendEvent(display, answerTo, False, NoEventMask, &reply); });
    return true;
}
