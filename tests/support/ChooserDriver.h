// Drives the desktop's real file chooser (zenity) from a timer: finds its
// window by the title "Select File" on a connection of its own and types a
// path into it with XTEST.
#pragma once

#include "tests/platform/WindowTestSupport.h"

#include <X11/Xutil.h>
#include <string>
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
// open the location field, so the rest wait a moment more. ticks counts the
// calls, so that a test sees the owner's timers go on.
struct ChooserDriver {
    explicit ChooserDriver(std::vector<KeySym> toType) : keys(std::move(toType)) {}

    std::vector<KeySym> keys;
    std::size_t nextKey = 0;
    int ticks = 0;
    int ticksSinceFound = -1;
    ChooserFinder finder;
    FakeInput input;

    void tick() {
        ++ticks;
        POINT centre{};
        if (nextKey == keys.size() || !finder.find(&centre))
            return;
        ++ticksSinceFound;
        if (ticksSinceFound == 10) {
            input.moveTo(centre.x, centre.y);
            input.tap(keys[nextKey++]);
        } else if (ticksSinceFound == 15) {
            while (nextKey < keys.size())
                input.tap(keys[nextKey++]);
        }
    }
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
