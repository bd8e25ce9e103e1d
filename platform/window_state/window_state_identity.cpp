// What the desktop shows of a window: its title and icon, and which window
// is in the foreground.
#include "platform/text.h"
#include "platform/window_state.h"
#include "platform/window_state/WindowState.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <algorithm>

using namespace wstate;

// The program sets its title on every timer tick: no round trip to ask
// whether the window lives first; a gone one only fails the trapped writes.
void setWindowTitle(HWND window, std::u16string_view title) {
    Display* display = x11Display();
    const Window xid = xidFromHwnd(window);
    if (display == nullptr || xid == 0)
        return;
    std::string utf8 = toValidUtf8(title);
    x11Succeeds(display, [&] {
        XChangeProperty(display, xid, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(utf8.data()),
                        static_cast<int>(utf8.size()));
        // Older readers take WM_NAME in Latin-1 or compound text; without a
        // locale for that, in UTF-8 as well.
        char* list[] = {utf8.data()};
        XTextProperty property{};
        if (Xutf8TextListToTextProperty(display, list, 1, XStdICCTextStyle, &property) >= 0) {
            XSetWMName(display, xid, &property);
            XFree(property.value);
        } else {
            XChangeProperty(display, xid, XA_WM_NAME, atom("UTF8_STRING"), 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(utf8.data()),
                            static_cast<int>(utf8.size()));
        }
    });
}

namespace {

void writeIcons(Display* display, Window window, const std::vector<Icon>& icons) {
    std::vector<unsigned long> data;
    for (const Icon& icon : icons) {
        data.push_back(static_cast<unsigned long>(icon.width));
        data.push_back(static_cast<unsigned long>(icon.height));
        data.insert(data.end(), icon.pixels.begin(), icon.pixels.end());
    }
    XChangeProperty(display, window, atom("_NET_WM_ICON"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(data.data()),
                    static_cast<int>(data.size()));
}

} // namespace

namespace {

Window topLevelOf(Display* display, Window window) {
    const Window root = DefaultRootWindow(display);
    while (window != 0 && window != root && !isTopLevel(display, window))
        window = parentOf(display, window);
    return window == root ? 0 : window;
}

} // namespace

BOOL SetForegroundWindow(HWND window) {
    Display* display = x11Display();
    XWindowAttributes attributes;
    if (!liveAttributes(display, xidFromHwnd(window), &attributes))
        return FALSE;
    const Window top = topLevelOf(display, xidFromHwnd(window));
    if (top == 0 || !liveAttributes(display, top, &attributes) ||
        attributes.map_state != IsViewable)
        return FALSE;
    if (windowManagerRunning(display))
        return activateManaged(display, top) ? TRUE : FALSE;
    const bool ok = x11Succeeds(display, [&] {
        XRaiseWindow(display, top);
        XSetInputFocus(display, top, RevertToParent, CurrentTime);
    });
    return ok ? TRUE : FALSE;
}

HWND GetForegroundWindow() {
    Display* display = x11Display();
    if (display == nullptr)
        return nullptr;
    if (windowManagerRunning(display))
        return hwndFromXid(activeWindow(display));
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    if (focus == None || focus == PointerRoot)
        return nullptr;
    return hwndFromXid(topLevelOf(display, focus));
}

Window wstate::activeWindow(Display* display) {
    const auto active =
        cardinals(display, DefaultRootWindow(display), atom("_NET_ACTIVE_WINDOW"), XA_WINDOW);
    return active.empty() ? 0 : static_cast<Window>(active[0]);
}

namespace {

constexpr const char* kTimeStampAtom = "_QUORVID_TIME_STAMP";

struct PropertyChange {
    Window window;
    Atom property;
};

// Runs under Xlib's lock: no X calls here.
Bool isPropertyChange(Display*, XEvent* event, XPointer wanted) {
    const auto* change = reinterpret_cast<const PropertyChange*>(wanted);
    return event->type == PropertyNotify && event->xproperty.window == change->window &&
           event->xproperty.atom == change->property;
}

// The server's time now, from the property change that a zero-length append
// on the window causes; the change reaches us before XSync returns.
// CurrentTime when the window does not report property changes to us.
Time serverTime(Display* display, Window window) {
    XWindowAttributes attributes;
    if (!liveAttributes(display, window, &attributes) ||
        (attributes.your_event_mask & PropertyChangeMask) == 0)
        return CurrentTime;
    PropertyChange change{window, atom(kTimeStampAtom)};
    XChangeProperty(display, window, change.property, XA_CARDINAL, 32, PropModeAppend, nullptr, 0);
    XSync(display, False);
    XEvent event;
    if (!XCheckIfEvent(display, &event, isPropertyChange, reinterpret_cast<XPointer>(&change)))
        return CurrentTime;
    return event.xproperty.time;
}

} // namespace

// Managers that prevent focus stealing refuse or doubt a request without a
// time, and the request may come from another process's message rather than
// an input event of ours: the server's time now is the request's time. It is
// never earlier than an input event we have already seen.
bool wstate::activateManaged(Display* display, Window window) {
    const Time now = serverTime(display, window);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = atom("_NET_ACTIVE_WINDOW");
    event.xclient.format = 32;
    event.xclient.data.l[0] = 1; // an application asks
    event.xclient.data.l[1] = static_cast<long>(now);
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    return waitFor(display, [&] { return activeWindow(display) == window; });
}

BOOL setWindowIconPixels(HWND window, int width, int height, const DWORD* pixels) {
    Display* display = x11Display();
    const Window xid = xidFromHwnd(window);
    XWindowAttributes attributes;
    if (pixels == nullptr || width < 1 || height < 1 || width > 1024 || height > 1024 ||
        !liveAttributes(display, xid, &attributes))
        return FALSE;
    Icon icon{width, height, std::vector<unsigned long>(pixels, pixels + width * height)};
    auto& icons = record(window).icons;
    std::erase_if(icons,
                  [&](const Icon& old) { return old.width == width && old.height == height; });
    icons.push_back(std::move(icon));
    return x11Succeeds(display, [&] { writeIcons(display, xid, icons); }) ? TRUE : FALSE;
}
