// Real input for the long runs: keys and pointer events through XTEST on a
// connection of the driver's own, and what the screen shows of the program's
// windows (the bar's controls, popup menus, the file chooser) read back from
// the server. Driver thread only.
#pragma once

#include <X11/Xlib.h>
#include <string>
#include <vector>

#undef None

// A rectangle in root window coordinates.
struct RootRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

class SoakInput {
public:
    SoakInput();
    ~SoakInput();
    SoakInput(const SoakInput&) = delete;
    SoakInput& operator=(const SoakInput&) = delete;

    bool connected() const { return display_ != nullptr; }
    Display* display() const { return display_; }

    // Presses keysym with the modifiers' keysyms held, then lets go of all.
    void key(unsigned long keysym, const std::vector<unsigned long>& modifiers = {});
    // Types text of lower-case letters, digits and / . - _ (no Shift needed).
    void type(const std::string& text);
    void click(int x, int y, unsigned button = 1);
    // Presses at from, moves to to in steps, lets go there.
    void drag(int fromX, int fromY, int toX, int toY);
    // Gives window the keyboard focus, as a window manager does on a click.
    void focus(Window window);

    RootRect rectOf(Window window);
    bool viewable(Window window);
    // The children of window, mapped or not.
    std::vector<Window> children(Window window);
    // The viewable children of window.
    std::vector<Window> viewableChildren(Window window);
    // The viewable override-redirect children of the root: popup menus and
    // tooltips.
    std::vector<Window> popups();
    // The viewable top-level window named name, or 0.
    Window topLevelNamed(const std::string& name);
    RootRect screen();

private:
    void flush();

    Display* display_;
};
