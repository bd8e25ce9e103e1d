// The Open dialog with the desktop's real chooser (zenity), driven with XTEST
// from a timer on the owner window: the timer firing at all shows that the
// owner's timers go on while the chooser is open.
#include "platform/filedialog.h"
#include "platform/text.h"
#include "tests/platform/WindowTestSupport.h"

#include <X11/Xutil.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

constexpr UINT_PTR kDriverTimer = 7;

// Finds the chooser's top-level window by its title on a connection of its own.
class ChooserFinder {
public:
    ChooserFinder() : display_(XOpenDisplay(nullptr)) {}
    ~ChooserFinder() { XCloseDisplay(display_); }
    ChooserFinder(const ChooserFinder&) = delete;
    ChooserFinder& operator=(const ChooserFinder&) = delete;

    // The centre of the viewable window titled title, if there is one.
    bool find(const char* title, POINT* centre) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count);
        bool found = false;
        for (unsigned i = 0; i < count && !found; ++i)
            found = isChooser(children[i], title, centre);
        if (children != nullptr)
            XFree(children);
        return found;
    }

private:
    bool isChooser(Window window, const char* title, POINT* centre) {
        char* name = nullptr;
        XWindowAttributes attributes{};
        if (XFetchName(display_, window, &name) == 0 || name == nullptr)
            return false;
        const bool matches = std::string(name) == title;
        XFree(name);
        if (!matches || !XGetWindowAttributes(display_, window, &attributes) ||
            attributes.map_state != IsViewable)
            return false;
        *centre = {attributes.x + attributes.width / 2, attributes.y + attributes.height / 2};
        return true;
    }

    Display* display_;
};

// What the timer on the owner does while the chooser is open: wait for the
// chooser, give it a moment to settle, then type the keys. The first key may
// open a new entry field, so the rest wait a moment more.
struct Driver {
    explicit Driver(std::vector<KeySym> toType) : keys(std::move(toType)) {}
    std::vector<KeySym> keys;
    std::size_t nextKey = 0;
    int ticks = 0;
    int ticksSinceFound = -1;
    ChooserFinder finder;
    FakeInput input;
};

Driver* driver = nullptr;

void driveChooser(HWND, UINT, UINT_PTR, DWORD) {
    ++driver->ticks;
    POINT centre{};
    if (driver->nextKey == driver->keys.size() || !driver->finder.find("Select File", &centre))
        return;
    ++driver->ticksSinceFound;
    if (driver->ticksSinceFound == 10) { // about a second for the chooser to be ready
        driver->input.moveTo(centre.x, centre.y);
        driver->input.tap(driver->keys[driver->nextKey++]);
    } else if (driver->ticksSinceFound == 15) {
        while (driver->nextKey < driver->keys.size())
            driver->input.tap(driver->keys[driver->nextKey++]);
    }
}

std::vector<KeySym> keysOf(const std::string& text) {
    std::vector<KeySym> keys;
    for (const char c : text)
        keys.push_back(c == '/'   ? XK_slash
                       : c == '.' ? XK_period
                       : c == '-' ? XK_minus
                                  : KeySym(c));
    return keys;
}

class RealChooser : public testing::Test {
protected:
    void SetUp() override {
        if (access("/usr/bin/zenity", X_OK) != 0)
            GTEST_SKIP() << "zenity is not installed";
        // Keeps the chooser from looking for a session bus that tests lack.
        setenv("GSETTINGS_BACKEND", "memory", 1);
        setenv("NO_AT_BRIDGE", "1", 1);
        registerRecordingClass(u"ChooserOwner");
        owner = makeShownWindow(u"ChooserOwner");
        // Lower case only: typed without Shift on any layout the tests use.
        folder = "/tmp/quorvid-chooser-" + std::to_string(getpid());
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "/clip.divx") << "x";
    }
    void TearDown() override {
        std::filesystem::remove_all(folder);
        if (owner != nullptr)
            DestroyWindow(owner);
    }

    BOOL choose(const std::vector<KeySym>& keys) {
        Driver state(keys);
        driver = &state;
        SetTimer(owner, kDriverTimer, 100, driveChooser);
        dialog.lStructSize = sizeof dialog;
        dialog.hwndOwner = owner;
        dialog.lpstrFilter = u"Media Files (*.divx)\0*.divx\0\0";
        dialog.lpstrFile = path;
        dialog.nMaxFile = static_cast<DWORD>(std::size(path));
        dialog.lpstrTitle = u"Select File";
        const BOOL chosen = GetOpenFileNameW(&dialog);
        KillTimer(owner, kDriverTimer);
        ticks = state.ticks;
        driver = nullptr;
        return chosen;
    }

    HWND owner = nullptr;
    std::string folder;
    OPENFILENAMEW dialog{};
    WCHAR path[kPathMax] = {};
    int ticks = 0;
};

TEST_F(RealChooser, ReturnsThePathTypedIntoIt) {
    std::vector<KeySym> keys = keysOf(folder + "/clip.divx");
    keys.push_back(XK_Return);
    ASSERT_TRUE(choose(keys));
    EXPECT_EQ(toUtf8(path), folder + "/clip.divx");
    EXPECT_GT(ticks, 10); // the owner's timer went on throughout
    EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(RealChooser, CancelGivesFalse) {
    EXPECT_FALSE(choose({XK_Escape}));
    EXPECT_EQ(path[0], 0);
    EXPECT_TRUE(IsWindowEnabled(owner));
}

} // namespace
