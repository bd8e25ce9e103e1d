#include "tests/app/ProgramProcess.h"

#include "tests/support/XWindowQueries.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <thread>

namespace {

// Windows of the child come and go while they are read; a vanished one
// simply reads as empty.
int ignoreError(Display*, XErrorEvent*) {
    return 0;
}

bool hasProperty(Display* display, Window window, const char* name) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool found =
        XGetWindowProperty(display, window, XInternAtom(display, name, True), 0, 1, False,
                           AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
        type != 0;
    if (data != nullptr)
        XFree(data);
    return found;
}

bool startsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

} // namespace

bool pollUntil(const std::function<bool()>& predicate, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!predicate()) {
        if (std::chrono::steady_clock::now() > deadline)
            return predicate();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

ProgramProcess::ProgramProcess(const std::string& program,
                               const std::vector<std::string>& arguments,
                               const std::vector<std::string>& environment,
                               const std::vector<std::string>& unset) {
    display_ = XOpenDisplay(nullptr);
    XSetErrorHandler(ignoreError);
    ChildOptions options{environment, unset, false, "", scratch_.at("stderr")};
    const bool ownSettings = std::any_of(environment.begin(), environment.end(), [](auto& change) {
        return change.rfind("XDG_CONFIG_HOME=", 0) == 0;
    });
    if (!ownSettings)
        options.environment.push_back("XDG_CONFIG_HOME=" + scratch_.at("config"));
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    child_ = std::make_unique<ChildProcess>(argv, options);
}

ProgramProcess::~ProgramProcess() {
    child_.reset();
    if (display_ != nullptr)
        XCloseDisplay(display_);
}

std::optional<int> ProgramProcess::waitForExit(std::chrono::milliseconds limit) {
    return child_->waitForExit(limit);
}

std::string ProgramProcess::errorOutput() const {
    std::ifstream file(scratch_.at("stderr"));
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
}

std::vector<Window> ProgramProcess::childWindows() const {
    std::vector<Window> found;
    // Under a manager the program's windows sit inside frames.
    std::vector<Window> level{DefaultRootWindow(display_)};
    for (int depth = 0; depth < 3; ++depth) {
        std::vector<Window> next;
        for (Window parent : level)
            for (Window window : childrenOf(display_, parent)) {
                if (cardinalProperty(display_, window, "_NET_WM_PID") == pid())
                    found.push_back(window);
                else
                    next.push_back(window);
            }
        level = std::move(next);
    }
    std::erase_if(found, [&](Window window) { return !isViewable(display_, window); });
    return found;
}

bool ProgramProcess::isOwnedWindow(Window window) const {
    Window owner = 0;
    return XGetTransientForHint(display_, window, &owner) != 0 && owner != 0;
}

bool ProgramProcess::isMainWindow(Window window) const {
    const std::string name = title(window);
    return !isOwnedWindow(window) && hasProperty(display_, window, "_QUORVID_PLATFORM_WINDOW") &&
           (startsWith(name, "Quorvid") || startsWith(name, "Media Player"));
}

Window ProgramProcess::mainWindow() const {
    for (Window window : childWindows())
        if (isMainWindow(window))
            return window;
    return kNoWindow;
}

Window ProgramProcess::waitForMainWindow(std::chrono::milliseconds limit) const {
    Window found = kNoWindow;
    pollUntil([&] { return (found = mainWindow()) != kNoWindow; }, limit);
    return found;
}

std::vector<Window> ProgramProcess::ownedWindows() const {
    std::vector<Window> owned;
    for (Window window : childWindows())
        if (isOwnedWindow(window))
            owned.push_back(window);
    return owned;
}

std::string ProgramProcess::title(Window window) const {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string text;
    if (XGetWindowProperty(display_, window, XInternAtom(display_, "_NET_WM_NAME", False), 0, 1024,
                           False, XInternAtom(display_, "UTF8_STRING", False), &type, &format,
                           &count, &after, &data) == Success &&
        data != nullptr && format == 8)
        text.assign(reinterpret_cast<char*>(data), count);
    if (data != nullptr)
        XFree(data);
    char* name = nullptr;
    if (text.empty() && XFetchName(display_, window, &name) != 0 && name != nullptr)
        text = name;
    if (name != nullptr)
        XFree(name);
    return text;
}

bool ProgramProcess::waitForTitleWrites(Window window, int count,
                                        std::chrono::milliseconds limit) const {
    XSelectInput(display_, window, PropertyChangeMask);
    XSync(display_, False);
    XEvent event;
    while (XPending(display_) > 0) // only writes from now on count
        XNextEvent(display_, &event);
    const Atom name = XInternAtom(display_, "_NET_WM_NAME", False);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (count > 0 && nextEvent(deadline, &event))
        if (event.type == PropertyNotify && event.xproperty.window == window &&
            event.xproperty.atom == name)
            --count;
    return count <= 0;
}

bool ProgramProcess::nextEvent(std::chrono::steady_clock::time_point deadline,
                               XEvent* event) const {
    while (XPending(display_) == 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd fd{ConnectionNumber(display_), POLLIN, 0};
        poll(&fd, 1, static_cast<int>(left.count()));
    }
    XNextEvent(display_, event);
    return true;
}

ScreenRect ProgramProcess::geometry(Window window) const {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display_, window, &attributes) == 0)
        return {};
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
    return {x, y, attributes.width, attributes.height};
}

ScreenPixels ProgramProcess::screenPixels(const ScreenRect& rect) const {
    ScreenPixels pixels;
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), rect.x, rect.y,
                              static_cast<unsigned>(rect.width), static_cast<unsigned>(rect.height),
                              AllPlanes, ZPixmap);
    if (image == nullptr)
        return pixels;
    pixels.width = rect.width;
    pixels.height = rect.height;
    for (int y = 0; y < rect.height; ++y)
        for (int x = 0; x < rect.width; ++x)
            pixels.values.push_back(XGetPixel(image, x, y) & 0xFFFFFF);
    XDestroyImage(image);
    return pixels;
}

void ProgramProcess::requestClose(Window window) const {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, window, False, NoEventMask, &event);
    XFlush(display_);
}

void activateAsPager(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2;
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(display);
}
