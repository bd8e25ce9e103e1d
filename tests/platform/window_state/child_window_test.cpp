// The program's own child windows: no window manager stands between them and
// the server, so they move and show without the checks a top-level window
// needs. What they report must still be what the server holds, and one that
// another client destroyed must fail cleanly.
#include "platform/messages.h"
#include "tests/platform/window_state/WindowStateFixture.h"

#include <X11/Xlib.h>
#include <string>
#include <vector>

namespace {

struct Report {
    UINT message;
    LPARAM value;
};
std::vector<Report> reports;

LRESULT recordingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SIZE || message == WM_MOVE)
        reports.push_back({message, lParam});
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND makeRecordingChild(HWND parent) {
    static const bool registered = [] {
        WNDCLASSEXW info{};
        info.cbSize = sizeof info;
        info.lpfnWndProc = recordingProcedure;
        info.lpszClassName = u"QuorvidTestRecordingChild";
        return RegisterClassExW(&info) != 0;
    }();
    EXPECT_TRUE(registered);
    return CreateWindowExW(0, u"QuorvidTestRecordingChild", u"", WS_CHILD, 0, 0, 10, 10, parent,
                           nullptr, nullptr, nullptr);
}

// The last value of a report, or -1 when there was none.
LPARAM lastReport(UINT message) {
    for (auto it = reports.rbegin(); it != reports.rend(); ++it)
        if (it->message == message)
            return it->value;
    return -1;
}

struct ServerGeometry {
    int x = 0, y = 0;
    unsigned width = 0, height = 0;
};

ServerGeometry serverGeometry(Display* display, Window window) {
    ServerGeometry geometry;
    Window root = 0;
    unsigned border = 0, depth = 0;
    XGetGeometry(display, window, &root, &geometry.x, &geometry.y, &geometry.width,
                 &geometry.height, &border, &depth);
    return geometry;
}

class ChildWindow : public WindowStateTest {
protected:
    void SetUp() override {
        WindowStateTest::SetUp();
        parent = makeProgramWindow(20, 20, 400, 300);
        ASSERT_NE(parent, nullptr);
        child = makeRecordingChild(parent);
        ASSERT_NE(child, nullptr);
        reports.clear();
    }

    HWND parent = nullptr;
    HWND child = nullptr;
};

struct MoveCase {
    const char* name;
    int x, y, width, height;
    ServerGeometry expected;
};

class ChildWindowMoves : public ChildWindow, public testing::WithParamInterface<MoveCase> {};

TEST_P(ChildWindowMoves, ToWhereTheServerPutsItAndReportsThat) {
    const MoveCase& move = GetParam();
    ASSERT_TRUE(MoveWindow(child, move.x, move.y, move.width, move.height, TRUE));
    const ServerGeometry now = serverGeometry(display, xidFromHwnd(child));
    EXPECT_EQ(now.x, move.expected.x);
    EXPECT_EQ(now.y, move.expected.y);
    EXPECT_EQ(now.width, move.expected.width);
    EXPECT_EQ(now.height, move.expected.height);
    EXPECT_EQ(lastReport(WM_MOVE), MAKELPARAM(static_cast<WORD>(now.x), static_cast<WORD>(now.y)));
    EXPECT_EQ(lastReport(WM_SIZE), MAKELPARAM(now.width, now.height));
    RECT client{};
    ASSERT_TRUE(GetClientRect(child, &client));
    EXPECT_EQ(client.right, static_cast<LONG>(now.width));
    EXPECT_EQ(client.bottom, static_cast<LONG>(now.height));
}

INSTANTIATE_TEST_SUITE_P(
    Rectangles, ChildWindowMoves,
    testing::Values(MoveCase{"Inside", 30, 40, 200, 100, {30, 40, 200, 100}},
                    MoveCase{"Empty", 5, 6, 0, 0, {5, 6, 1, 1}},
                    MoveCase{"NegativeSize", 5, 6, -20, -30, {5, 6, 1, 1}},
                    MoveCase{
                        "BeyondTheProtocol", 40000, -40000, 70000, 50, {32767, -32768, 32767, 50}}),
    [](const auto& testCase) { return testCase.param.name; });

bool mapped(Display* display, HWND window) {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display, xidFromHwnd(window), &attributes) != 0 &&
           attributes.map_state != IsUnmapped;
}

LONG stateStyle(HWND window) {
    return static_cast<LONG>(GetWindowLongPtrW(window, GWL_STYLE)) &
           (WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
}

// Each step starts where the one before it left the window.
TEST_F(ChildWindow, ShowCommandsMapItAndKeepItsStyleAndAnswerTheVisibilityBefore) {
    struct Step {
        int command;
        BOOL answer; // visible before
        bool mapped;
        LONG style;
    };
    const Step steps[] = {
        {SW_SHOW, FALSE, true, WS_VISIBLE},
        {SW_SHOW, TRUE, true, WS_VISIBLE},
        {SW_MINIMIZE, TRUE, false, WS_VISIBLE | WS_MINIMIZE},
        {SW_RESTORE, TRUE, true, WS_VISIBLE},
        {SW_HIDE, TRUE, false, 0},
        {SW_HIDE, FALSE, false, 0},
        {SW_SHOWNA, FALSE, true, WS_VISIBLE},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message()
                     << "command " << step.command << ", answer " << step.answer);
        EXPECT_EQ(ShowWindow(child, step.command), step.answer);
        EXPECT_EQ(mapped(display, child), step.mapped);
        EXPECT_EQ(stateStyle(child), step.style);
    }
}

TEST_F(ChildWindow, OneDestroyedByAnotherClientFailsCleanly) {
    ASSERT_TRUE(MoveWindow(child, 10, 10, 50, 50, TRUE));
    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    XDestroyWindow(other, xidFromHwnd(child));
    XSync(other, False);
    XCloseDisplay(other);
    reports.clear();

    testing::internal::CaptureStderr();
    EXPECT_FALSE(MoveWindow(child, 30, 30, 80, 80, TRUE));
    EXPECT_FALSE(SetWindowPos(child, nullptr, 30, 30, 80, 80, SWP_NOZORDER | SWP_NOACTIVATE));
    EXPECT_FALSE(ShowWindow(child, SW_SHOW));
    RECT client{};
    EXPECT_FALSE(GetClientRect(child, &client));
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(errors.find("X error"), std::string::npos) << errors;
    EXPECT_TRUE(reports.empty());
}

} // namespace
