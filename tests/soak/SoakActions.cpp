// The actions on the program's own windows: keys, the bar, the context menu,
// full screen, resizes, clicks on the video.
#include "tests/soak/SoakActions.h"

#include <X11/keysym.h>
#include <algorithm>
#include <thread>

namespace {

using namespace std::chrono_literals;

struct Accelerator {
    const char* name;
    unsigned long keysym;
    std::vector<unsigned long> modifiers;
};

// The program's whole accelerator table, Alt+? as typed on a US keyboard.
const std::vector<Accelerator>& accelerators() {
    static const std::vector<Accelerator> table = {{"key F", XK_f, {}},
                                                   {"key Ctrl+O", XK_o, {XK_Control_L}},
                                                   {"key Left", XK_Left, {}},
                                                   {"key Right", XK_Right, {}},
                                                   {"key M", XK_m, {}},
                                                   {"key PageDown", XK_Next, {}},
                                                   {"key Space", XK_space, {}},
                                                   {"key PageUp", XK_Prior, {}},
                                                   {"key Down", XK_Down, {}},
                                                   {"key Up", XK_Up, {}},
                                                   {"key Alt+/", XK_slash, {XK_Alt_L}},
                                                   {"key Alt+?", XK_slash, {XK_Alt_L, XK_Shift_L}},
                                                   {"key Escape", XK_Escape, {}}};
    return table;
}

} // namespace

int SoakActions::pick(int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random_);
}

void SoakActions::step() {
    reapHandOffs(false);
    if (answerDialogs())
        return;
    // Weights: keys and the bar most, the costly ones (second starts,
    // drops, full screen) least.
    static const std::vector<std::pair<int, void (SoakActions::*)()>> kinds = {
        {30, &SoakActions::pressAccelerator},
        {22, &SoakActions::useBar},
        {8, &SoakActions::contextMenu},
        {4, &SoakActions::fullScreenAndBack},
        {6, &SoakActions::resize},
        {7, &SoakActions::drop},
        {3, &SoakActions::startHandOff},
        {4, &SoakActions::requestClose},
        {4, &SoakActions::clickVideo}};
    int total = 0;
    for (const auto& kind : kinds)
        total += kind.first;
    int chosen = pick(0, total - 1);
    for (const auto& [weight, action] : kinds) {
        if (chosen < weight) {
            (this->*action)();
            return;
        }
        chosen -= weight;
    }
}

void SoakActions::pressAccelerator() {
    const auto& table = accelerators();
    const Accelerator& chosen = table[static_cast<std::size_t>(pick(0, int(table.size()) - 1))];
    input_.focus(window_);
    input_.key(chosen.keysym, chosen.modifiers);
    tally_.count(chosen.name);
}

// The bar is the main window's child with controls in it.
Window SoakActions::bar() {
    Window found = 0;
    std::size_t most = 0;
    for (const Window child : input_.viewableChildren(window_)) {
        const std::size_t controls = input_.viewableChildren(child).size();
        if (controls > most) {
            most = controls;
            found = child;
        }
    }
    return found;
}

RootRect SoakActions::videoArea() {
    const Window controlBar = bar();
    for (const Window child : input_.viewableChildren(window_))
        if (child != controlBar)
            return input_.rectOf(child);
    return input_.rectOf(window_);
}

// A click or a drag on one of the bar's controls: a button, the time
// slider or the volume slider. The sliders are drawn by the bar itself over
// unmapped controls that mark their places, so those count too.
void SoakActions::useBar() {
    const Window controlBar = bar();
    const std::vector<Window> controls =
        controlBar != 0 ? input_.children(controlBar) : std::vector<Window>{};
    if (controls.empty())
        return;
    const RootRect rect = input_.rectOf(controls[std::size_t(pick(0, int(controls.size()) - 1))]);
    if (rect.width <= 0 || rect.height <= 0)
        return;
    const int x = rect.x + pick(0, rect.width - 1);
    const int y = rect.y + pick(0, rect.height - 1);
    if (rect.width > 2 * rect.height && pick(0, 1) == 0) {
        input_.drag(x, y, rect.x + pick(-10, rect.width + 10), y + pick(-3, 3));
        tally_.count("bar drag");
        return;
    }
    input_.click(x, y);
    tally_.count(rect.width > 2 * rect.height ? "bar slider click" : "bar button click");
}

// A right click on the video; the menu goes with Escape, a click outside it,
// or a click on an item.
void SoakActions::contextMenu() {
    const RootRect video = videoArea();
    if (video.width <= 2 || video.height <= 2)
        return;
    const std::size_t before = input_.popups().size();
    input_.click(video.x + pick(1, video.width - 2), video.y + pick(1, video.height - 2), 3);
    tally_.count("context menu");
    std::vector<Window> shown;
    pollUntil([&] { return (shown = input_.popups()).size() > before; }, 3s);
    if (shown.size() <= before)
        return;
    const RootRect menu = input_.rectOf(shown.back());
    const int how = pick(0, 2);
    if (how == 0)
        input_.key(XK_Escape);
    else if (how == 1)
        input_.click(menu.x + menu.width + 5, menu.y + menu.height + 5);
    else
        input_.click(menu.x + pick(0, menu.width - 1), menu.y + pick(0, menu.height - 1));
    tally_.count(how == 0 ? "menu Escape" : how == 1 ? "menu click outside" : "menu item");
}

bool SoakActions::coversScreen() {
    const RootRect rect = input_.rectOf(window_);
    const RootRect screen = input_.screen();
    return rect.x <= 0 && rect.y <= 0 && rect.width >= screen.width && rect.height >= screen.height;
}

// F, then back with Escape or the bar's button.
void SoakActions::fullScreenAndBack() {
    input_.focus(window_);
    input_.key(XK_f);
    tally_.count("full screen");
    if (!pollUntil([&] { return coversScreen(); }, 5s))
        return;
    input_.focus(window_);
    input_.key(XK_Escape);
    if (pollUntil([&] { return !coversScreen(); }, 5s))
        tally_.count("full screen back");
}

// As a window manager resizes: another client configures the window.
void SoakActions::resize() {
    const RootRect screen = input_.screen();
    const int width = pick(60, screen.width - 40);
    const int height = pick(40, screen.height - 40);
    XMoveResizeWindow(input_.display(), window_, pick(0, screen.width - width),
                      pick(0, screen.height - height), static_cast<unsigned>(width),
                      static_cast<unsigned>(height));
    XSync(input_.display(), False);
    tally_.count("resize");
}

void SoakActions::clickVideo() {
    const RootRect video = videoArea();
    if (video.width <= 0 || video.height <= 0)
        return;
    const int x = video.x + pick(0, video.width - 1);
    const int y = video.y + pick(0, video.height - 1);
    input_.click(x, y);
    if (pick(0, 1) == 0)
        input_.click(x, y); // a double click
    tally_.count("video click");
}
