#include "tests/platform/WindowTestSupport.h"

namespace {

class MouseInput : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(x11Display(), nullptr);
        registerRecordingClass(u"PlainMouse");
        registerRecordingClass(u"DoubleMouse", CS_DBLCLKS);
    }
    void clickTwiceOn(LPCWSTR className) {
        window = makeShownWindow(className, 100, 100, 200, 150);
        input.moveTo(150, 130);
        pumpFor(50);
        received().clear();
        input.click(Button1);
        input.click(Button1);
        pumpUntil([] { return receivedOf(WM_LBUTTONUP).size() >= 2; });
    }
    void TearDown() override { DestroyWindow(window); }
    HWND window = nullptr;
    FakeInput input;
};

TEST_F(MouseInput, ClicksArriveInClientCoordinatesWithButtonFlags) {
    clickTwiceOn(u"PlainMouse");
    const auto downs = receivedOf(WM_LBUTTONDOWN);
    ASSERT_EQ(downs.size(), 2u) << "no CS_DBLCLKS: two plain presses";
    EXPECT_EQ(GET_X_LPARAM(downs[0].lParam), 50);
    EXPECT_EQ(GET_Y_LPARAM(downs[0].lParam), 30);
    EXPECT_EQ(downs[0].wParam & MK_LBUTTON, MK_LBUTTON);
    EXPECT_EQ(receivedOf(WM_LBUTTONUP)[0].wParam & MK_LBUTTON, 0u);
    EXPECT_TRUE(receivedOf(WM_LBUTTONDBLCLK).empty());
}

TEST_F(MouseInput, DoubleClicksOnlyForClassesThatAskForThem) {
    clickTwiceOn(u"DoubleMouse");
    EXPECT_EQ(receivedOf(WM_LBUTTONDOWN).size(), 1u);
    EXPECT_EQ(receivedOf(WM_LBUTTONDBLCLK).size(), 1u);
}

TEST_F(MouseInput, RightReleaseGivesAContextMenuPassedToTheParent) {
    window = makeShownWindow(u"PlainMouse", 100, 100, 200, 150);
    const HWND child = CreateWindowExW(0, u"PlainMouse", u"", WS_CHILD | WS_VISIBLE, 10, 10, 80, 80,
                                       window, reinterpret_cast<HMENU>(3), nullptr, nullptr);
    pumpUntil([&] { return isViewable(child); });
    input.moveTo(130, 140);
    pumpFor(50);
    received().clear();
    input.click(Button3);
    pumpUntil([&] { return wasReceived(window, WM_CONTEXTMENU); });
    const auto menus = receivedOf(WM_CONTEXTMENU);
    ASSERT_EQ(menus.size(), 2u) << "the child's, then its parent's through DefWindowProcW";
    EXPECT_EQ(menus[0].window, child);
    EXPECT_EQ(menus[1].window, window);
    EXPECT_EQ(menus[1].wParam, reinterpret_cast<WPARAM>(child));
    EXPECT_EQ(GET_X_LPARAM(menus[1].lParam), 130) << "screen coordinates";
    EXPECT_EQ(GET_Y_LPARAM(menus[1].lParam), 140);
}

TEST_F(MouseInput, CaptureSendsMovesOutsideTheWindowToIt) {
    window = makeShownWindow(u"PlainMouse", 100, 100, 200, 150);
    EXPECT_EQ(SetCapture(window), nullptr);
    EXPECT_EQ(GetCapture(), window);
    received().clear();
    input.moveTo(20, 30);
    pumpUntil([] { return !receivedOf(WM_MOUSEMOVE).empty(); });
    ASSERT_FALSE(receivedOf(WM_MOUSEMOVE).empty());
    EXPECT_EQ(GET_X_LPARAM(receivedOf(WM_MOUSEMOVE).back().lParam), -80);
    EXPECT_TRUE(ReleaseCapture());
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_TRUE(wasReceived(window, WM_CAPTURECHANGED));
    POINT p{};
    EXPECT_TRUE(GetCursorPos(&p));
    EXPECT_EQ(p.x, 20);
    EXPECT_EQ(p.y, 30);
}

TEST_F(MouseInput, ShowCursorKeepsACounter) {
    window = makeShownWindow(u"PlainMouse");
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_EQ(ShowCursor(FALSE), -2);
    EXPECT_EQ(ShowCursor(TRUE), -1);
    EXPECT_EQ(ShowCursor(TRUE), 0);
    EXPECT_EQ(ShowCursor(TRUE), 1);
    EXPECT_EQ(ShowCursor(FALSE), 0);
    EXPECT_NE(LoadCursorW(nullptr, IDC_ARROW), nullptr);
    EXPECT_NE(LoadCursorW(nullptr, IDC_HAND), LoadCursorW(nullptr, IDC_ARROW));
    EXPECT_EQ(LoadCursorW(nullptr, MAKEINTRESOURCEW(1)), nullptr);
}

} // namespace
