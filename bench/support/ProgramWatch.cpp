#include "bench/support/ProgramWatch.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace bench {

namespace {

std::vector<std::string> environmentWith(const std::string& configHome) {
    std::vector<std::string> environment;
    if (!configHome.empty())
        environment.push_back("XDG_CONFIG_HOME=" + configHome);
    for (char** entry = environ; *entry != nullptr; ++entry)
        if (configHome.empty() || std::string(*entry).rfind("XDG_CONFIG_HOME=", 0) != 0)
            environment.emplace_back(*entry);
    return environment;
}

std::vector<char*> pointersTo(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& text : strings)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

long cardinal(Display* display, Window window, const char* name) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long value = -1;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1, False,
                           AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
        data != nullptr && format == 32 && count == 1)
        value = *reinterpret_cast<long*>(data);
    if (data != nullptr)
        XFree(data);
    return value;
}

bool isTopLevelOf(Display* display, Window window, pid_t pid, const std::string& titlePrefix) {
    XWindowAttributes attributes{};
    Window owner = 0;
    return cardinal(display, window, "_NET_WM_PID") == pid &&
           XGetWindowAttributes(display, window, &attributes) != 0 &&
           attributes.map_state == IsViewable &&
           XGetTransientForHint(display, window, &owner) == 0 &&
           windowTitle(display, window).rfind(titlePrefix, 0) == 0;
}

int ignore(Display*, XErrorEvent*) {
    return 0;
}

} // namespace

pid_t startProcess(const std::vector<std::string>& argv, const std::string& configHome) {
    std::vector<std::string> environment = environmentWith(configHome);
    std::vector<std::string> arguments = argv;
    std::vector<char*> envp = pointersTo(environment);
    std::vector<char*> args = pointersTo(arguments);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

void stopProcess(pid_t pid) {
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
    long lit = 0;
    for (int y = 0; y < image->height; y += 2)
        for (int x = 0; x < image->width; x += 2)
            lit += (XGetPixel(image, x, y) & 0xFFFFFF) != 0 ? 1 : 0;
    const long samples = static_cast<long>((image->height + 1) / 2) * ((image->width + 1) / 2);
    XDestroyImage(image);
    return lit * 10 > samples * 4;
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
