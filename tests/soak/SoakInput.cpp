#include "tests/soak/SoakInput.h"

#include "tests/support/XWindowQueries.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

// The program's windows come and go while the driver reads them; a vanished
// one reads as empty.
int ignoreError(Display*, XErrorEvent*) {
    return 0;
}

unsigned long keysymOf(char c) {
    switch (c) {
    case '/':
        return XK_slash;
    case '.':
        return XK_period;
    case '-':
        return XK_minus;
    case '_':
        return XK_underscore;
    default:
        return static_cast<unsigned long>(static_cast<unsigned char>(c));
    }
}

} // namespace

SoakInput::SoakInput() : display_(XOpenDisplay(nullptr)) {
    XSetErrorHandler(ignoreError);
}

SoakInput::~SoakInput() {
    if (display_ != nullptr)
        XCloseDisplay(display_);
}

void SoakInput::flush() {
    XSync(display_, False);
}

void SoakInput::key(unsigned long keysym, const std::vector<unsigned long>& modifiers) {
    for (const unsigned long modifier : modifiers)
        XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, modifier), True, CurrentTime);
    const KeyCode code = XKeysymToKeycode(display_, keysym);
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    for (auto modifier = modifiers.rbegin(); modifier != modifiers.rend(); ++modifier)
        XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, *modifier), False, CurrentTime);
    flush();
}

void SoakInput::type(const std::string& text) {
    for (const char c : text)
        key(keysymOf(c));
}

void SoakInput::click(int x, int y, unsigned button) {
    XTestFakeMotionEvent(display_, DefaultScreen(display_), x, y, CurrentTime);
    XTestFakeButtonEvent(display_, button, True, CurrentTime);
    XTestFakeButtonEvent(display_, button, False, CurrentTime);
    flush();
}

void SoakInput::drag(int fromX, int fromY, int toX, int toY) {
    constexpr int kSteps = 8;
    XTestFakeMotionEvent(display_, DefaultScreen(display_), fromX, fromY, CurrentTime);
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    for (int step = 1; step <= kSteps; ++step)
        XTestFakeMotionEvent(display_, DefaultScreen(display_),
                             fromX + (toX - fromX) * step / kSteps,
                             fromY + (toY - fromY) * step / kSteps, CurrentTime);
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    flush();
}

void SoakInput::focus(Window window) {
    XSetInputFocus(display_, window, RevertToParent, CurrentTime);
    flush();
}

RootRect SoakInput::rectOf(Window window) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display_, window, &attributes) == 0)
        return {};
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
    return {x, y, attributes.width, attributes.height};
}

bool SoakInput::viewable(Window window) {
    return isViewable(display_, window);
}

std::vector<Window> SoakInput::children(Window window) {
    return childrenOf(display_, window);
}

std::vector<Window> SoakInput::viewableChildren(Window window) {
    std::vector<Window> result = children(window);
    std::erase_if(result, [&](Window child) { return !viewable(child); });
    return result;
}

std::vector<Window> SoakInput::popups() {
    std::vector<Window> result;
    for (const Window window : viewableChildren(DefaultRootWindow(display_))) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display_, window, &attributes) != 0 &&
            attributes.override_redirect)
            result.push_back(window);
    }
    return result;
}

Window SoakInput::topLevelNamed(const std::string& name) {
    for (const Window window : viewableChildren(DefaultRootWindow(display_))) {
        char* text = nullptr;
        const bool matches =
            XFetchName(display_, window, &text) != 0 && text != nullptr && name == text;
        if (text != nullptr)
            XFree(text);
        if (matches)
            return window;
    }
    return 0;
}

RootRect SoakInput::screen() {
    const Screen* screen = DefaultScreenOfDisplay(display_);
    return {0, 0, screen->width, screen->height};
}
