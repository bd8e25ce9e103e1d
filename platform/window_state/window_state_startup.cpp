// Startup notification: the launcher that started the program shows the
// launch as busy until the program's first window is up.
#include "platform/text.h"
#include "platform/window.h"
#include "platform/window_state.h"
#include "platform/window_state/WindowState.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* kStartupVariable = "DESKTOP_STARTUP_ID";
// Receivers may refuse long messages; real ids are a few dozen bytes.
constexpr std::size_t kMaxIdLength = 1024;
constexpr std::size_t kChunkSize = 20;

enum class Launch { Unread, Pending, Over };

Launch launch = Launch::Unread;
std::string launchId;

// An id is UTF-8 text; a control character in it would be no launcher's.
bool acceptableId(std::string_view id) {
    if (id.empty() || id.size() > kMaxIdLength)
        return false;
    for (unsigned char c : id)
        if (c < 0x20 || c == 0x7F)
            return false;
    return toValidUtf8(fromUtf8(id)) == id;
}

void readLaunchId() {
    const char* id = std::getenv(kStartupVariable);
    if (id != nullptr && acceptableId(id)) {
        launchId = id;
        launch = Launch::Pending;
        return;
    }
    launch = Launch::Over;
    // What we cannot announce, no child of ours should claim either.
    if (id != nullptr)
        unsetenv(kStartupVariable);
}

bool topLevelOfProgram(Window window) {
    const HWND handle = hwndFromXid(window);
    return wstate::programWindow(handle) && (GetWindowLongPtrW(handle, GWL_STYLE) & WS_CHILD) == 0;
}

// The message goes to every client watching the root, in pieces of 20 bytes
// ending with the first nul. The window only tells the receivers which
// pieces belong together.
void broadcast(Display* display, const std::string& message) {
    const Window root = DefaultRootWindow(display);
    const Window sender = XCreateWindow(display, root, -1, -1, 1, 1, 0, CopyFromParent, InputOnly,
                                        CopyFromParent, 0, nullptr);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = sender;
    event.xclient.format = 8;
    const std::size_t total = message.size() + 1; // the nul too
    for (std::size_t at = 0; at < total; at += kChunkSize) {
        event.xclient.message_type =
            wstate::atom(at == 0 ? "_NET_STARTUP_INFO_BEGIN" : "_NET_STARTUP_INFO");
        std::memset(event.xclient.data.b, 0, kChunkSize);
        std::memcpy(event.xclient.data.b, message.data() + at,
                    std::min(kChunkSize, message.size() - at));
        XSendEvent(display, root, False, PropertyChangeMask, &event);
    }
    XDestroyWindow(display, sender);
    XFlush(display);
}

void finishLaunch(Display* display) {
    launch = Launch::Over;
    broadcast(display, wstate::startupRemoveMessage(launchId));
    unsetenv(kStartupVariable);
    launchId.clear();
}

// The window is up: mapped, or taken on by the manager (which maps a window
// that starts iconic only as its icon).
bool showsMapped(const XEvent& event, Window* window) {
    if (event.type == MapNotify && event.xmap.event == event.xmap.window &&
        !event.xmap.override_redirect) {
        *window = event.xmap.window;
        return true;
    }
    if (event.type == PropertyNotify && event.xproperty.state == PropertyNewValue &&
        event.xproperty.atom == wstate::atom("WM_STATE")) {
        *window = event.xproperty.window;
        return wstate::wmState(event.xany.display, *window) > 0;
    }
    return false;
}

} // namespace

std::string wstate::startupRemoveMessage(std::string_view id) {
    std::string message = "remove: ID=";
    if (!id.empty() && id.find_first_of(" \"\\") == std::string_view::npos)
        return message.append(id);
    message += '"';
    for (char c : id) {
        if (c == '"' || c == '\\')
            message += '\\';
        message += c;
    }
    return message += '"';
}

void wstate::announceStartup(Display* display, HWND window) {
    XWindowAttributes attributes;
    if (launch == Launch::Over || !topLevelOfProgram(xidFromHwnd(window)) ||
        !liveAttributes(display, xidFromHwnd(window), &attributes) || attributes.override_redirect)
        return;
    if (launch == Launch::Unread)
        readLaunchId();
    if (launch == Launch::Pending)
        XChangeProperty(display, xidFromHwnd(window), atom("_NET_STARTUP_ID"), atom("UTF8_STRING"),
                        8, PropModeReplace, reinterpret_cast<const unsigned char*>(launchId.data()),
                        static_cast<int>(launchId.size()));
}

void wstate::noteStartupEvent(const XEvent& event) {
    Window window = 0;
    if (launch == Launch::Pending && showsMapped(event, &window) && topLevelOfProgram(window))
        finishLaunch(event.xany.display);
}

void endLaunchWithoutWindow() {
    if (launch == Launch::Unread)
        readLaunchId();
    Display* display = x11Display();
    if (launch == Launch::Pending && display != nullptr)
        finishLaunch(display);
}
