#include "tests/system/HandOffFixture.h"

#include "platform/text.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <algorithm>

namespace handoff {

namespace {

constexpr LPCWSTR kInstanceKey = u"Software\\Quorvid";

std::vector<long> windowProperty(Display* display, Window window, const char* name, Atom type) {
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<long> values;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 4, False, type,
                           &actual, &format, &count, &after, &data) == Success &&
        data != nullptr && format == 32)
        values.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
    if (data != nullptr)
        XFree(data);
    return values;
}

Window parentOf(Display* display, Window window) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count) == 0)
        return 0;
    if (children != nullptr)
        XFree(children);
    return parent;
}

// The root's children, bottom to top.
std::vector<Window> stackingOrder(Display* display) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    std::vector<Window> order;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) != 0 &&
        children != nullptr)
        order.assign(children, children + count);
    if (children != nullptr)
        XFree(children);
    return order;
}

HKEY openInstanceKey() {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kInstanceKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_READ | KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

// Windows of other tests' programs come and go while this one reads the
// root's children; an error about one that went must not end the test.
int ignoreXError(Display*, XErrorEvent*) {
    return 0;
}

} // namespace

Window topLevelOf(Display* display, Window window) {
    const Window root = DefaultRootWindow(display);
    for (Window parent = parentOf(display, window); parent != 0 && parent != root;
         parent = parentOf(display, window))
        window = parent;
    return window;
}

bool stackedAbove(Display* display, Window a, Window b) {
    const std::vector<Window> order = stackingOrder(display);
    const auto first = std::find(order.begin(), order.end(), topLevelOf(display, a));
    const auto second = std::find(order.begin(), order.end(), topLevelOf(display, b));
    return first != order.end() && second != order.end() && first > second;
}

bool focusWithin(Display* display, Window window) {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    const Window root = DefaultRootWindow(display);
    while (focus != 0 && focus != PointerRoot && focus != root && focus != window)
        focus = parentOf(display, focus);
    return focus == window;
}

Window activeWindow(Display* display) {
    const auto values =
        windowProperty(display, DefaultRootWindow(display), "_NET_ACTIVE_WINDOW", XA_WINDOW);
    return values.empty() ? 0 : static_cast<Window>(values[0]);
}

bool windowManagerRuns(Display* display) {
    const auto check =
        windowProperty(display, DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
    if (check.empty() || check[0] == 0)
        return false;
    const auto self = windowProperty(display, static_cast<Window>(check[0]),
                                     "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
    return !self.empty() && self[0] == check[0];
}

long wmState(Display* display, Window window) {
    const Atom state = XInternAtom(display, "WM_STATE", False);
    const auto values = windowProperty(display, window, "WM_STATE", state);
    return values.empty() ? -1 : values[0];
}

void HandOffTest::SetUp() {
    if (const char* current = std::getenv("XDG_CONFIG_HOME"))
        savedConfigHome_ = current;
    setenv("XDG_CONFIG_HOME", settings.path().c_str(), 1);
    display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr) << "run the tests through scripts/test";
    XSetErrorHandler(ignoreXError);
}

void HandOffTest::TearDown() {
    later.reset();
    running.reset();
    if (display != nullptr)
        XCloseDisplay(display);
    if (savedConfigHome_)
        setenv("XDG_CONFIG_HOME", savedConfigHome_->c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

std::unique_ptr<ProgramProcess>
HandOffTest::start(const std::vector<std::string>& arguments,
                   const std::vector<std::string>& environment) const {
    std::vector<std::string> changes{"XDG_CONFIG_HOME=" + settings.path()};
    changes.insert(changes.end(), environment.begin(), environment.end());
    auto process = std::make_unique<ProgramProcess>(QUORVID_PROGRAM, arguments, changes);
    EXPECT_TRUE(process->started());
    return process;
}

void HandOffTest::startRunning(const std::string& clip) {
    running = start({clips::path(clip)});
    runningWindow = running->waitForMainWindow();
    ASSERT_NE(runningWindow, kNoWindow) << running->errorOutput();
    ASSERT_TRUE(pollUntil([&] { return running->title(runningWindow) == playingTitle(clip); }, 20s))
        << running->title(runningWindow) << "\n"
        << running->errorOutput();
    ASSERT_TRUE(pollUntil([&] { return publishedHandle() == runningWindow; }, 10s));
}

void HandOffTest::expectHandedOver(const std::string& path, const std::string& fileName) {
    later = start({path});
    EXPECT_EQ(later->waitForExit(), std::optional<int>(0)) << later->errorOutput();
    EXPECT_TRUE(
        pollUntil([&] { return running->title(runningWindow) == playingTitle(fileName); }, 10s))
        << running->title(runningWindow);
    EXPECT_TRUE(running->running());
}

std::chrono::milliseconds HandOffTest::expectRunsOnItsOwn(const std::string& path,
                                                          const std::string& fileName) {
    const auto started = std::chrono::steady_clock::now();
    later = start({path});
    Window window = kNoWindow;
    const bool playing = pollUntil(
        [&] {
            window = later->mainWindow();
            return window != kNoWindow && later->title(window) == playingTitle(fileName);
        },
        20s);
    const auto taken = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - started);
    EXPECT_TRUE(playing) << later->errorOutput();
    EXPECT_TRUE(pollUntil([&] { return publishedHandle() == window; }, 10s));
    return taken;
}

std::optional<DWORD> HandOffTest::publishedHandle() const {
    HKEY key = openInstanceKey();
    if (key == nullptr)
        return std::nullopt;
    DWORD type = REG_NONE;
    DWORD value = 0;
    DWORD size = sizeof value;
    const LONG status = RegQueryValueExW(key, u"MainFrame_Handle", nullptr, &type,
                                         reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || type != REG_DWORD || size != sizeof value)
        return std::nullopt;
    return value;
}

void HandOffTest::writeValue(LPCWSTR name, DWORD type, const void* data, DWORD size) const {
    HKEY key = openInstanceKey();
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

std::string HandOffTest::keyFolder() const {
    return settings.path() + "/quorvid/registry/current-user/software/quorvid";
}

Window HandOffTest::coverRunning() {
    const ScreenRect area = running->geometry(runningWindow);
    const Window cover = XCreateSimpleWindow(display, DefaultRootWindow(display), area.x, area.y,
                                             static_cast<unsigned>(area.width),
                                             static_cast<unsigned>(area.height), 0, 0, 0x336699);
    XStoreName(display, cover, "cover");
    // A position the user chose: a manager places it there instead of where
    // its own placement would, so that it really covers the instance.
    XSizeHints hints{};
    hints.flags = USPosition | USSize;
    hints.x = area.x;
    hints.y = area.y;
    hints.width = area.width;
    hints.height = area.height;
    XSetWMNormalHints(display, cover, &hints);
    XMapRaised(display, cover);
    XSync(display, False);
    const bool managed = windowManagerRuns(display);
    EXPECT_TRUE(pollUntil(
        [&] {
            XWindowAttributes attributes{};
            return XGetWindowAttributes(display, cover, &attributes) != 0 &&
                   attributes.map_state == IsViewable;
        },
        5s));
    if (managed)
        activateAsPager(display, cover);
    else
        XSetInputFocus(display, cover, RevertToParent, CurrentTime);
    XSync(display, False);
    EXPECT_TRUE(pollUntil(
        [&] {
            return focusWithin(display, cover) && (!managed || activeWindow(display) == cover) &&
                   stackedAbove(display, cover, runningWindow);
        },
        5s));
    return cover;
}

} // namespace handoff
