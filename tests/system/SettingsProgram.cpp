#include "tests/system/SettingsProgram.h"

#include "tests/support/RootListener.h"
#include "tests/system/StoredPlacement.h"

#include <X11/Xatom.h>
#include <X11/extensions/XTest.h>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Up to count CARDINAL or WINDOW items of a window property; empty when absent.
std::vector<long> longsProperty(Display* display, Window window, const char* name, long count) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<long> values;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, count, False,
                           AnyPropertyType, &type, &format, &items, &after, &data) == Success &&
        data != nullptr && format == 32)
        values.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + items);
    if (data != nullptr)
        XFree(data);
    return values;
}

bool hasItem(const std::vector<long>& items, long wanted) {
    for (long item : items)
        if (item == wanted)
            return true;
    return false;
}

} // namespace

bool operator==(const ScreenRect& a, const ScreenRect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

std::ostream& operator<<(std::ostream& out, const ScreenRect& rect) {
    return out << rect.width << "x" << rect.height << " at (" << rect.x << ", " << rect.y << ")";
}

void SettingsProgram::start() {
    program = std::make_unique<ProgramProcess>(QUORVID_PROGRAM, std::vector<std::string>{},
                                               std::vector{"XDG_CONFIG_HOME=" + config()});
    ASSERT_TRUE(program->started());
    window = program->waitForMainWindow();
    ASSERT_NE(window, kNoWindow) << program->errorOutput();
}

void SettingsProgram::closeAndWait() {
    program->requestClose(window);
    EXPECT_EQ(program->waitForExit(), std::optional<int>(0)) << program->errorOutput();
}

bool SettingsProgram::managed() const {
    Display* display = program->display();
    const std::vector<long> check =
        longsProperty(display, DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK", 1);
    return check.size() == 1 && longsProperty(display, static_cast<Window>(check[0]),
                                              "_NET_SUPPORTING_WM_CHECK", 1) == check;
}

ScreenRect SettingsProgram::outer() const {
    const ScreenRect inside = client();
    std::vector<long> frame = longsProperty(program->display(), window, "_NET_FRAME_EXTENTS", 4);
    if (!managed() || frame.size() != 4)
        frame = {0, 0, 0, 0};
    return {inside.x - static_cast<int>(frame[0]), inside.y - static_cast<int>(frame[2]),
            inside.width + static_cast<int>(frame[0] + frame[1]),
            inside.height + static_cast<int>(frame[2] + frame[3])};
}

ScreenRect SettingsProgram::workArea() const {
    Display* display = program->display();
    const std::vector<long> area =
        longsProperty(display, DefaultRootWindow(display), "_NET_WORKAREA", 4);
    if (managed() && area.size() == 4)
        return {static_cast<int>(area[0]), static_cast<int>(area[1]), static_cast<int>(area[2]),
                static_cast<int>(area[3])};
    return {0, 0, DisplayWidth(display, DefaultScreen(display)),
            DisplayHeight(display, DefaultScreen(display))};
}

ScreenRect SettingsProgram::defaultClient() const {
    const ScreenRect inside = client();
    const ScreenRect frame = outer();
    const int left = inside.x - frame.x, top = inside.y - frame.y;
    const int width = kDefaultClientWidth + frame.width - inside.width;
    const int height = kDefaultClientHeight + frame.height - inside.height;
    const ScreenRect area = workArea();
    return {area.x + (area.width - width) / 2 + left, area.y + (area.height - height) / 2 + top,
            kDefaultClientWidth, kDefaultClientHeight};
}

bool SettingsProgram::waitForClient(const ScreenRect& expected) const {
    return pollUntil([&] { return client() == expected; }, 10s);
}

bool SettingsProgram::programCaughtUp() const {
    RootListener listener;
    static long timestamp = 1;
    const long sent = ++timestamp;
    listener.ping(window, sent);
    return listener.waitFor([&] { return listener.answered(sent); }, 10s);
}

RECT SettingsProgram::workspaceRect(const ScreenRect& outerRect) const {
    const ScreenRect area = workArea();
    const LONG left = outerRect.x - area.x, top = outerRect.y - area.y;
    return {left, top, left + outerRect.width, top + outerRect.height};
}

WINDOWPLACEMENT SettingsProgram::storedAfterExit() const {
    const std::optional<StoredValue> value = readStoredValue(config());
    EXPECT_TRUE(value.has_value()) << "no MAIN_WP after the close";
    if (value) {
        EXPECT_EQ(value->type, REG_BINARY);
        EXPECT_EQ(value->bytes.size(), 44u);
    }
    return storedPlacement(config()).value_or(WINDOWPLACEMENT{});
}

void SettingsProgram::moveClient(const ScreenRect& target) const {
    Display* display = program->display();
    if (!managed()) {
        XMoveResizeWindow(display, window, target.x, target.y, static_cast<unsigned>(target.width),
                          static_cast<unsigned>(target.height));
        XFlush(display);
        return;
    }
    // Static gravity: the position is the client area's, whatever the frame.
    const long flags = StaticGravity | (0xF << 8) | (2 << 12);
    sendToRoot("_NET_MOVERESIZE_WINDOW", {flags, target.x, target.y, target.width, target.height});
}

void SettingsProgram::requestMaximized(bool add) const {
    Display* display = program->display();
    const long vertical =
        static_cast<long>(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False));
    const long horizontal =
        static_cast<long>(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
    sendToRoot("_NET_WM_STATE", {add ? 1 : 0, vertical, horizontal, 2, 0});
}

bool SettingsProgram::maximizedByManager() const {
    Display* display = program->display();
    const std::vector<long> state = longsProperty(display, window, "_NET_WM_STATE", 32);
    return hasItem(state, static_cast<long>(
                              XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False))) &&
           hasItem(state,
                   static_cast<long>(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False)));
}

void SettingsProgram::sendToRoot(const char* type, const long (&data)[5]) const {
    Display* display = program->display();
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, type, False);
    event.xclient.format = 32;
    for (int i = 0; i < 5; ++i)
        event.xclient.data.l[i] = data[i];
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(display);
}

void SettingsProgram::focus() const {
    Display* display = program->display();
    if (managed()) {
        sendToRoot("_NET_ACTIVE_WINDOW", {2, CurrentTime, 0, 0, 0});
        const Window root = DefaultRootWindow(display);
        ASSERT_TRUE(pollUntil(
            [&] {
                const std::vector<long> active =
                    longsProperty(display, root, "_NET_ACTIVE_WINDOW", 1);
                return active.size() == 1 && static_cast<Window>(active[0]) == window;
            },
            10s));
    } else {
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
    }
    ASSERT_TRUE(pollUntil(
        [&] {
            Window focused = 0;
            int revert = 0;
            XGetInputFocus(display, &focused, &revert);
            return focused == window;
        },
        10s));
}

void SettingsProgram::typeKey(unsigned long keysym) const {
    ASSERT_NO_FATAL_FAILURE(focus());
    Display* display = program->display();
    const KeyCode code = XKeysymToKeycode(display, keysym);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XSync(display, False);
}
