// Drives the desktop's real file chooser (zenity) from a timer: finds its
// window by the title "Select File" on a connection of its own and types a
// path into it with XTEST.
#pragma once

#include "tests/platform/WindowTestSupport.h"

#include <X11/Xutil.h>
#include <string>
#include <utility>
#include <vector>

// Finds the chooser's top-level window by its title.
class ChooserFinder {
public:
    ChooserFinder() : display_(XOpenDisplay(nullptr)) {}
    ~ChooserFinder() { XCloseDisplay(display_); }
    ChooserFinder(const ChooserFinder&) = delete;
    ChooserFinder& operator=(const ChooserFinder&) = delete;

    // The centre of the viewable window titled "Select File", if there is one.
    bool find(POINT* centre) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count);
        bool found = false;
        for (unsigned i = 0; i < count && !found; ++i)
            found = isChooser(children[i], centre);
        if (children != nullptr)
            XFree(children);
        return found;
    }

private:
    bool isChooser(Window window, POINT* centre) {
        char* name = nullptr;
        XWindowAttributes attributes{};
        if (XFetchName(display_, window, &name) == 0 || name == nullptr)
            return false;
        const bool matches = std::string(name) == "Select File";
        XFree(name);
        if (!matches || !XGetWindowAttributes(display_, window, &attributes) ||
            attributes.map_state != IsViewable)
            return false;
        *centre = {attributes.x + attributes.width / 2, attributes.y + attributes.height / 2};
        return true;
    }

    Display* display_;
};

// Call tick() from a timer of about 100 ms on the chooser's owner: it types
// the keys once the chooser has shown for about a second; the first key may
// open the location field, so the rest wait a moment more. They go in one
// folder at a time, half a second apart: the field completes a folder's name
// as soon as that folder is read, and a completion that lands in the middle
// of a name doubles part of it. A chooser still showing 3 s after the last
// key dropped some (GTK discards events for widgets not yet set up): the
// field is cleared (Ctrl+L, Ctrl+A) and the keys typed again, and after the
// last try Escape closes it, so that a test fails instead of waiting
// forever. ticks counts the calls, so that a test sees the owner's timers go
// on.
struct ChooserDriver {
    explicit ChooserDriver(std::vector<KeySym> toType) : keys(std::move(toType)) {
        // The keys after the first, cut after each slash.
        for (std::size_t begin = 1, i = 1; i < keys.size(); ++i) {
            if (keys[i] == XK_slash || i + 1 == keys.size()) {
                segments.emplace_back(begin, i + 1);
                begin = i + 1;
            }
        }
    }

    static constexpr int kTries = 3;

    std::vector<KeySym> keys;
    int ticks = 0;
    int ticksSinceFound = -1;
    ChooserFinder finder;
    FakeInput input;

    void tick() {
        ++ticks;
        POINT centre{};
        if (!finder.find(&centre))
            return;
        ++ticksSinceFound;
        const int perTry = 15 + 5 * static_cast<int>(segments.size()) + 30;
        const int attempt = ticksSinceFound / perTry;
        const int step = ticksSinceFound % perTry;
        if (attempt >= kTries) {
            input.tap(XK_Escape);
        } else if (step == 10) {
            input.moveTo(centre.x, centre.y);
            if (attempt > 0) {
                input.tap(XK_l, {XK_Control_L});
                input.tap(XK_a, {XK_Control_L});
            }
            input.tap(keys.front());
        } else if (step >= 15 && (step - 15) % 5 == 0 &&
                   static_cast<std::size_t>(step - 15) / 5 < segments.size()) {
            const auto [begin, end] = segments[(step - 15) / 5];
            for (std::size_t i = begin; i < end; ++i)
                input.tap(keys[i]);
        }
    }

private:
    std::vector<std::pair<std::size_t, std::size_t>> segments;
};

// Lower-case letters, digits and the path's punctuation only: typed without
// Shift.
inline std::vector<KeySym> keysOf(const std::string& text) {
    std::vector<KeySym> keys;
    for (const char c : text)
        keys.push_back(c == '/'   ? XK_slash
                       : c == '.' ? XK_period
                       : c == '-' ? XK_minus
                                  : KeySym(c));
    return keys;
}
