/*
 * Tests the tooltip common control. The fixture puts a push button tool in the parent and a
 * tooltip popup owned by the parent, then registers the button as a subclassed tool. The tests
 * drive the pointer with fake input, and they judge whether the tip is up by asking the X server
 * for its mapped override-redirect windows. Showing and hiding are checked for resting, clicking,
 * deactivation and hiding or destroying the tool. The tests also check that the tool gets its
 * window procedure back, and how TTM_ADDTOOLW and TTM_DELTOOLW judge a record's cbSize.
 */
#include "platform/commctrl.h"
#include "platform/controls.h"
#include "tests/platform/controls/ControlTestSupport.h"

#include <algorithm>
#include <cstddef>

namespace {

constexpr RECT kToolArea{40, 40, 100, 80}; // in the parent

// The mapped override-redirect windows on the screen, asked of the X server
// on a connection of the test's own.
std::vector<Window> shownPopups() {
    // If the display cannot be opened, the list stays empty and tipShown reports false.
    std::vector<Window> out;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return out;
    Window root, parentOfRoot;
    Window* children = nullptr;
    unsigned count = 0;
    // XQueryTree lists only the root's direct children, and their array is freed with XFree below.
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parentOfRoot, &children, &count)) {
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attributes{};
            // Only popups that bypass the window manager and are actually viewable are counted.
            if (XGetWindowAttributes(display, children[i], &attributes) &&
                attributes.override_redirect && attributes.map_state == IsViewable)
                out.push_back(children[i]);
        }
        XFree(children);
    }
    XCloseDisplay(display);
    return out;
}

class Tooltip : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        // ICC_WIN95_CLASSES covers the tooltip class, which must be initialised before
        // TOOLTIPS_CLASSW can be created.
        const INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
        ASSERT_TRUE(InitCommonControlsEx(&init));
        tool = child(u"BUTTON", u"P", BS_PUSHBUTTON, kToolArea, 1004);
        // TTS_ALWAYSTIP allows the tip to show even when the owner window is not active.
        tooltip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                  parent, nullptr, nullptr, nullptr);
        ASSERT_TRUE(tool && tooltip);
        ASSERT_TRUE(addTool(tool, u"Play"));
        // Start with the pointer away from everything.
        input.moveTo(5, 5);
    }
    void TearDown() override {
        DestroyWindow(tooltip);
        ControlTest::TearDown();
    }

    BOOL addTool(HWND window, LPCWSTR text) {
        TOOLINFOW info{};
        info.cbSize = sizeof info;
        // TTF_IDISHWND makes uId the tool's window handle, whose area is the tool area.
        // TTF_SUBCLASS has the tooltip subclass that window to see its mouse messages, which the
        // window-procedure test depends on.
        info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        info.hwnd = parent;
        info.uId = reinterpret_cast<UINT_PTR>(window);
        info.lpszText = const_cast<LPWSTR>(text);
        return static_cast<BOOL>(
            SendMessageW(tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info)));
    }

    // The offsets are inside kToolArea, so the default (20,20) rests at parent point (60,60).
    void restOnTool(int x = 20, int y = 20) {
        const POINT at = onScreen(kToolArea.left + x, kToolArea.top + y);
        // Arriving from one pixel to the left always produces a motion event, even if the pointer
        // was already at the target.
        input.moveTo(at.x - 1, at.y);
        input.moveTo(at.x, at.y);
    }

    bool tipShown() {
        const auto popups = shownPopups();
        return std::find(popups.begin(), popups.end(), xidFromHwnd(tooltip)) != popups.end();
    }

    HWND tool = nullptr;
    HWND tooltip = nullptr;
};

TEST_F(Tooltip, InitialisationRefusesABadRecordAndMakesTheClass) {
    EXPECT_FALSE(InitCommonControlsEx(nullptr));
    // A cbSize of 4 is refused, just as the null record above is.
    const INITCOMMONCONTROLSEX wrongSize{4, ICC_BAR_CLASSES};
    EXPECT_FALSE(InitCommonControlsEx(&wrongSize));
    WNDCLASSEXW info{};
    info.cbSize = sizeof info;
    EXPECT_TRUE(GetClassInfoExW(nullptr, TOOLTIPS_CLASSW, &info));
    EXPECT_FALSE(isViewable(tooltip)) << "no tip before the pointer rests";
    EXPECT_EQ(GetParent(tooltip), parent) << "owned by its creator";
}

TEST_F(Tooltip, RestingOnTheToolShowsTheTextAndLeavingHidesIt) {
    restOnTool();
    ASSERT_TRUE(pumpUntil([&] { return tipShown(); }));
    RECT tip{};
    ASSERT_TRUE(GetWindowRect(tooltip, &tip));
    POINT pointer{};
    GetCursorPos(&pointer);
    // The tip appears near the pointer horizontally, within 40 pixels.
    EXPECT_LT(std::abs(tip.left - pointer.x), 40);
    EXPECT_GT(tip.top, pointer.y) << "below the pointer";
    // Framed info background with dark text on it.
    const int width = tip.right - tip.left;
    const int height = tip.bottom - tip.top;
    // The tip is ready once (2,1) has the light yellow info colour; (0,0) belongs to the grey
    // frame.
    ASSERT_TRUE(pixelBecomes(tooltip, 2, 1, RGB(255, 255, 225)));
    EXPECT_EQ(pixelAt(tooltip, 0, 0), 0x767676u);
    const auto inside = pixelsIn(tooltip, {1, 1, width - 1, height - 1});
    EXPECT_TRUE(
        std::any_of(inside.begin(), inside.end(), [](std::uint32_t p) { return p < 0x505050; }));

    input.moveTo(5, 5);
    EXPECT_TRUE(pumpUntil([&] { return !tipShown(); }));
    EXPECT_FALSE(IsWindowVisible(tooltip));
}

TEST_F(Tooltip, AClickOnTheToolHidesTheTipUntilThePointerComesBack) {
    restOnTool();
    ASSERT_TRUE(pumpUntil([&] { return tipShown(); }));
    input.click(1);
    ASSERT_TRUE(pumpUntil([&] { return !tipShown(); }));
    ASSERT_TRUE(pumpUntil([&] { return !commandsFrom(tool).empty(); })) << "the tool still clicks";

    input.moveTo(5, 5);
    // The pointer stays away long enough for its leaving to be processed before it returns.
    pumpFor(300);
    // A different spot from the first rest makes the return a new motion onto the tool.
    restOnTool(30, 25);
    EXPECT_TRUE(pumpUntil([&] { return tipShown(); }));
}

TEST_F(Tooltip, ADeactivatedTooltipShowsNothing) {
    // With a 50 ms initial delay, an active tooltip would surely have shown within the 600 ms
    // pumped below.
    SendMessageW(tooltip, TTM_SETDELAYTIME, TTDT_INITIAL, 50);
    SendMessageW(tooltip, TTM_ACTIVATE, FALSE, 0);
    restOnTool();
    pumpFor(600);
    EXPECT_FALSE(tipShown());

    SendMessageW(tooltip, TTM_ACTIVATE, TRUE, 0);
    restOnTool(25, 20);
    EXPECT_TRUE(pumpUntil([&] { return tipShown(); }));
}

TEST_F(Tooltip, ToolsDestroyedOrHiddenWhileTheTipShowsTakeTheTipAlong) {
    restOnTool();
    ASSERT_TRUE(pumpUntil([&] { return tipShown(); }));
    ShowWindow(tool, SW_HIDE);
    ASSERT_TRUE(pumpUntil([&] { return !tipShown(); }));

    ShowWindow(tool, SW_SHOW);
    restOnTool(25, 20);
    ASSERT_TRUE(pumpUntil([&] { return tipShown(); }));
    DestroyWindow(tool);
    EXPECT_TRUE(pumpUntil([&] { return !tipShown(); }));
    // Destroying the tool also removes its record from the tooltip.
    EXPECT_EQ(SendMessageW(tooltip, TTM_GETTOOLCOUNT, 0, 0), 0);
}

TEST_F(Tooltip, RemovingTheToolOrTheTooltipGivesTheWindowItsProcedureBack) {
    WNDCLASSEXW button{};
    button.cbSize = sizeof button;
    ASSERT_TRUE(GetClassInfoExW(nullptr, u"BUTTON", &button));
    // While registered with TTF_SUBCLASS, the button runs a procedure other than its class's.
    EXPECT_NE(GetWindowLongPtrW(tool, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(button.lpfnWndProc))
        << "subclassed";
    TOOLINFOW info{};
    info.cbSize = sizeof info;
    info.hwnd = parent;
    info.uId = reinterpret_cast<UINT_PTR>(tool);
    // A tool is found by the parent handle and uId pair, so no other fields are needed.
    SendMessageW(tooltip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(SendMessageW(tooltip, TTM_GETTOOLCOUNT, 0, 0), 0);
    EXPECT_EQ(GetWindowLongPtrW(tool, GWLP_WNDPROC),
              reinterpret_cast<LONG_PTR>(button.lpfnWndProc));

    ASSERT_TRUE(addTool(tool, u"Play"));
    // Destroying the tooltip must also restore the procedure, and the button must still report
    // clicks.
    DestroyWindow(tooltip);
    EXPECT_EQ(GetWindowLongPtrW(tool, GWLP_WNDPROC),
              reinterpret_cast<LONG_PTR>(button.lpfnWndProc));
    restOnTool();
    input.click(1);
    EXPECT_TRUE(pumpUntil([&] { return !commandsFrom(tool).empty(); }));
}

TEST_F(Tooltip, BadToolsAreRefused) {
    EXPECT_FALSE(SendMessageW(tooltip, TTM_ADDTOOLW, 0, 0));
    TOOLINFOW tooSmall{};
    tooSmall.cbSize = 8;
    EXPECT_FALSE(SendMessageW(tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tooSmall)));
    // A handle that is no window is refused, so only the fixture's tool remains.
    EXPECT_FALSE(addTool(reinterpret_cast<HWND>(0x7654321), u"nobody"));
    EXPECT_EQ(SendMessageW(tooltip, TTM_GETTOOLCOUNT, 0, 0), 1);
    EXPECT_TRUE(addTool(tool, u"Pause")) << "same tool: replaced";
    EXPECT_EQ(SendMessageW(tooltip, TTM_GETTOOLCOUNT, 0, 0), 1);
    // TTM_SETMAXTIPWIDTH returns the previous width: -1 at first, then the 300 just set.
    EXPECT_EQ(SendMessageW(tooltip, TTM_SETMAXTIPWIDTH, 0, 300), -1);
    EXPECT_EQ(SendMessageW(tooltip, TTM_SETMAXTIPWIDTH, 0, -1), 300);
}

// The program fills cbSize with sizeof(TOOLINFOW); 48, the record's size on
// 32-bit Windows, stands for the same record. Anything else leaves the
// control as it was.
struct ToolSize {
    UINT size;
    bool accepted;
};

class ToolRecordSize : public Tooltip, public testing::WithParamInterface<ToolSize> {
protected:
    // Without TTF_IDISHWND, uId 7 names a rectangle tool at the given rect, separate from the
    // fixture's button.
    LRESULT send(UINT message, UINT size) {
        TOOLINFOW info{};
        info.cbSize = size;
        info.hwnd = parent;
        info.uId = 7;
        info.rect = {0, 0, 20, 20};
        info.lpszText = const_cast<LPWSTR>(u"Corner");
        return SendMessageW(tooltip, message, 0, reinterpret_cast<LPARAM>(&info));
    }
};

TEST_P(ToolRecordSize, DecidesWhetherAToolIsAddedOrDeleted) {
    const ToolSize& c = GetParam();
    // The fixture already added one tool, so an accepted record makes two.
    EXPECT_EQ(send(TTM_ADDTOOLW, c.size), c.accepted ? TRUE : FALSE);
    EXPECT_EQ(SendMessageW(tooltip, TTM_GETTOOLCOUNT, 0, 0), c.accepted ? 2 : 1);
    // A full-size record always adds the tool, so the delete below has something to remove.
    ASSERT_TRUE(send(TTM_ADDTOOLW, sizeof(TOOLINFOW)));
    send(TTM_DELTOOLW, c.size);
    // An accepted delete brings the count back to 1, while a refused one leaves 2.
    EXPECT_EQ(SendMessageW(tooltip, TTM_GETTOOLCOUNT, 0, 0), c.accepted ? 1 : 2);
}

// The refused sizes lie near 48, or at the record without its last field, or one byte either side
// of the full size.
INSTANTIATE_TEST_SUITE_P(Sizes, ToolRecordSize,
                         testing::Values(ToolSize{sizeof(TOOLINFOW), true}, ToolSize{48, true},
                                         ToolSize{0, false}, ToolSize{44, false},
                                         ToolSize{47, false}, ToolSize{49, false},
                                         ToolSize{offsetof(TOOLINFOW, lParam), false},
                                         ToolSize{sizeof(TOOLINFOW) - 1, false},
                                         ToolSize{sizeof(TOOLINFOW) + 1, false},
                                         ToolSize{4096, false}));

// A 48-byte record is the whole record, text included: the tip is as wide as
// the long text.
TEST_F(Tooltip, AToolDescribedInFortyEightBytesShowsItsText) {
    // The same uId replaces the fixture's tool with a long text.
    TOOLINFOW info{};
    info.cbSize = 48;
    info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    info.hwnd = parent;
    info.uId = reinterpret_cast<UINT_PTR>(tool);
    info.lpszText = const_cast<LPWSTR>(u"Play the next file of the same folder");
    ASSERT_TRUE(SendMessageW(tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info)));
    restOnTool();
    ASSERT_TRUE(pumpUntil([&] { return tipShown(); }));
    RECT tip{};
    ASSERT_TRUE(GetWindowRect(tooltip, &tip));
    // A tip wider than 150 pixels shows that the long text was read from the 48-byte record.
    EXPECT_GT(tip.right - tip.left, 150);
}

} // namespace
