#include "bench/support/ProgramWatch.h"

#include "tests/support/ChildProcess.h"
#include "tests/support/XWindowQueries.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace bench {

namespace {

bool isTopLevelOf(Display* display, Window window, pid_t pid, const std::string& titlePrefix) {
    Window owner = 0;
    return cardinalProperty(display, window, "_NET_WM_PID") == pid && isViewable(display, window) &&
           XGetTransientForHint(display, window, &owner) == 0 &&
           windowTitle(display, window).rfind(titlePrefix, 0) == 0;
}

int ignore(Display*, XErrorEvent*) {
    return 0;
}

// A 24-bit pixel whose channels differ by more than a grey's rounding.
bool inColour(unsigned long pixel) {
    const int red = static_cast<int>((pixel >> 16) & 0xFF);
    const int green = static_cast<int>((pixel >> 8) & 0xFF);
    const int blue = static_cast<int>(pixel & 0xFF);
    return std::max({red, green, blue}) - std::min({red, green, blue}) > 32;
}

} // namespace

pid_t startProcess(const std::vector<std::string>& argv, const std::string& configHome) {
    ChildOptions options;
    options.errorFile = "/dev/null";
    if (!configHome.empty())
        options.environment.push_back("XDG_CONFIG_HOME=" + configHome);
    return spawnDetached(argv, options);
}

void stopProcess(pid_t pid) {
    if (pid <= 0)
        return;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

std::string newFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "quorvid-bench-XXXXXX").string();
    return mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

std::string windowTitle(Display* display, Window window) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string text;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), 0, 1024,
                           False, XInternAtom(display, "UTF8_STRING", False), &type, &format,
                           &count, &after, &data) == Success &&
        data != nullptr)
        text.assign(reinterpret_cast<char*>(data), count);
    if (data != nullptr)
        XFree(data);
    return text;
}

Window topLevelOf(Display* display, pid_t pid, const std::string& titlePrefix) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) != 0)
        for (unsigned i = 0; i < count && found == 0; ++i)
            if (isTopLevelOf(display, children[i], pid, titlePrefix))
                found = children[i];
    if (children != nullptr)
        XFree(children);
    return found;
}

bool showsPicture(Display* display, Window window, int margin) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.height <= margin)
        return false;
    XImage* image =
        XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                  static_cast<unsigned>(attributes.height - margin), AllPlanes, ZPixmap);
    if (image == nullptr)
        return false;
    long coloured = 0;
    for (int y = 0; y < image->height; y += 2)
        for (int x = 0; x < image->width; x += 2)
            coloured += inColour(XGetPixel(image, x, y)) ? 1 : 0;
    const long samples = static_cast<long>((image->height + 1) / 2) * ((image->width + 1) / 2);
    XDestroyImage(image);
    return coloured * 10 > samples * 4;
}

std::vector<unsigned long> pixels(Display* display, Window window, int x, int y, int width,
                                  int height) {
    std::vector<unsigned long> values;
    XImage* image = XGetImage(display, window, x, y, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr)
        return values;
    values.reserve(static_cast<std::size_t>(width) * height);
    for (int row = 0; row < image->height; ++row)
        for (int column = 0; column < image->width; ++column)
            values.push_back(XGetPixel(image, column, row));
    XDestroyImage(image);
    return values;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void ignoreXErrors() {
    XSetErrorHandler(ignore);
}

} // namespace bench
