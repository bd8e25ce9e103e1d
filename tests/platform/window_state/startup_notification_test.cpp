// Startup notification: the first top-level window mapped carries the
// launch's id, and once it is up the launch ends with a "remove" message on
// the root window that receivers read back to the same id; once per process.
// clang-format off
#include <gtest/gtest.h> // before X11, whose None and Bool macros clash with it
// clang-format on

#include "platform/window_state.h"
#include "platform/window_state/WindowState.h"
#include "tests/platform/WindowTestSupport.h"
#include "tests/support/PlainWindow.h"
#include "tests/support/RootListener.h"

#include <cstdlib>

namespace {

struct IdCase {
    const char* label;
    std::string id;
};

void PrintTo(const IdCase& c, std::ostream* out) {
    *out << c.label;
}

const IdCase kIds[] = {
    {"Plain", "launcher-1234-host-quorvid-0_TIME5678"},
    {"Space", "launch 1_TIME2"},
    {"DoubleQuotes", "say \"hi\""},
    {"Backslashes", "a\\b\\"},
    {"QuoteAfterBackslash", "\\\" "},
    {"Utf8", "caf\xc3\xa9 \xe2\x98\x95"},
    {"EqualsAndColon", "key=value:x"},
};

class StartupRemoveMessage : public testing::TestWithParam<IdCase> {};

TEST_P(StartupRemoveMessage, ReceiversReadTheIdBack) {
    const std::string text = wstate::startupRemoveMessage(GetParam().id);
    const StartupMessage message = parseStartupMessage(text);
    ASSERT_TRUE(message.ok) << text;
    EXPECT_EQ(message.type, "remove");
    EXPECT_EQ(message.values, (std::map<std::string, std::string>{{"ID", GetParam().id}})) << text;
}

INSTANTIATE_TEST_SUITE_P(Ids, StartupRemoveMessage, testing::ValuesIn(kIds),
                         [](const auto& c) { return std::string(c.param.label); });

std::string startupIdOf(HWND window) {
    Display* display = x11Display();
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string id;
    if (XGetWindowProperty(display, xidFromHwnd(window),
                           XInternAtom(display, "_NET_STARTUP_ID", False), 0, 1024, False,
                           XInternAtom(display, "UTF8_STRING", False), &type, &format, &count,
                           &after, &data) == Success &&
        data != nullptr && format == 8)
        id.assign(reinterpret_cast<char*>(data), count);
    if (data != nullptr)
        XFree(data);
    return id;
}

// An override-redirect window of ours, made shown as menus are: the
// override comes before the map.
HWND shownPopup() {
    registerRecordingClass(u"StartupTestPopup");
    extraHandling() = [](HWND window, UINT message, WPARAM, LPARAM, bool*) -> LRESULT {
        if (message == WM_NCCREATE) {
            XSetWindowAttributes attributes{};
            attributes.override_redirect = True;
            XChangeWindowAttributes(x11Display(), xidFromHwnd(window), CWOverrideRedirect,
                                    &attributes);
        }
        return 0;
    };
    const HWND popup = CreateWindowExW(0, u"StartupTestPopup", u"", WS_POPUP | WS_VISIBLE, 0, 0, 40,
                                       20, nullptr, nullptr, nullptr, nullptr);
    extraHandling() = nullptr;
    XSync(x11Display(), False);
    return popup;
}

// One test, since the launch ends once per process: everything before the
// first top-level window is up leaves it open, everything after finds it
// over.
TEST(StartupNotification, FirstMappedWindowEndsTheLaunchOnce) {
    ASSERT_NE(x11Display(), nullptr) << "run the tests through scripts/test";
    const std::string id = "test \"launch\" 1_TIME0";
    setenv("DESKTOP_STARTUP_ID", id.c_str(), 1);
    RootListener listener;
    auto pumpUntilAnswered = [&](HWND window, long timestamp) {
        listener.ping(xidFromHwnd(window), timestamp);
        return pumpUntil([&] {
            listener.read();
            return listener.answered(timestamp);
        });
    };

    // Answers come after anything that earlier events made the layer send.
    const HWND popup = shownPopup();
    const HWND hidden = createPlainWindow(WS_OVERLAPPEDWINDOW, 20, 20, 200, 100);
    ASSERT_TRUE(pumpUntilAnswered(popup, 2001));
    EXPECT_TRUE(listener.startupMessages().empty());
    EXPECT_EQ(startupIdOf(popup), "");
    EXPECT_EQ(startupIdOf(hidden), "");
    ASSERT_NE(std::getenv("DESKTOP_STARTUP_ID"), nullptr);

    const HWND first = createPlainWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 200, 100);
    EXPECT_EQ(startupIdOf(first), id);
    ASSERT_TRUE(pumpUntil([&] {
        listener.read();
        return !listener.startupMessages().empty();
    }));
    EXPECT_EQ(listener.startupMessages(),
              std::vector<std::string>{"remove: ID=\"test \\\"launch\\\" 1_TIME0\""});
    EXPECT_TRUE(isViewable(first));
    EXPECT_EQ(std::getenv("DESKTOP_STARTUP_ID"), nullptr);

    // A later id in the environment belongs to no launch of ours.
    setenv("DESKTOP_STARTUP_ID", "later", 1);
    ShowWindow(hidden, SW_SHOW);
    ASSERT_TRUE(pumpUntilAnswered(hidden, 2002));
    EXPECT_EQ(startupIdOf(hidden), "");
    EXPECT_EQ(listener.startupMessages().size(), 1u);
    unsetenv("DESKTOP_STARTUP_ID");
    for (HWND window : {popup, hidden, first})
        DestroyWindow(window);
}

} // namespace
