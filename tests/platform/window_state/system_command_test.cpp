// Maximise and restore asked of the program's own windows through
// WM_SYSCOMMAND, as the main window's commands do; run with and without a
// window manager.
#include "platform/window_state.h"
#include "tests/platform/WindowTestSupport.h"

namespace {

class SystemCommand : public testing::Test {
protected:
    void SetUp() override {
        registerRecordingClass(u"SystemCommandTest");
        window = CreateWindowExW(0, u"SystemCommandTest", u"main", WS_OVERLAPPEDWINDOW, 60, 60, 320,
                                 240, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        ShowWindow(window, SW_SHOWNORMAL);
        ASSERT_TRUE(pumpUntil([&] { return isViewable(window); }));
        received().clear();
    }
    void TearDown() override { DestroyWindow(window); }

    // The lParam of the last WM_SIZE of that kind, once one has come.
    bool sizedAs(WPARAM kind, LPARAM* size = nullptr) {
        for (const Received& r : receivedOf(WM_SIZE))
            if (r.window == window && r.wParam == kind) {
                if (size != nullptr)
                    *size = r.lParam;
                return true;
            }
        return false;
    }

    HWND window = nullptr;
};

TEST_F(SystemCommand, MaximiseFillsTheWorkAreaAndRestoreComesBack) {
    RECT before{};
    GetWindowRect(window, &before);
    SendMessageW(window, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    EXPECT_TRUE(IsZoomed(window));
    LPARAM size = 0;
    ASSERT_TRUE(pumpUntil([&] { return sizedAs(SIZE_MAXIMIZED, &size); }));
    RECT area{}, client{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    GetClientRect(window, &client);
    EXPECT_EQ(LOWORD(size), client.right);
    EXPECT_EQ(HIWORD(size), client.bottom);
    EXPECT_LE(client.right, area.right - area.left);
    EXPECT_GT(client.right, 320);

    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    ASSERT_TRUE(GetWindowPlacement(window, &placement));
    EXPECT_EQ(placement.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));

    received().clear();
    SendMessageW(window, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(IsZoomed(window));
    ASSERT_TRUE(pumpUntil([&] { return sizedAs(SIZE_RESTORED); }));
    RECT after{};
    GetWindowRect(window, &after);
    EXPECT_EQ(after.right - after.left, before.right - before.left);
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
}

} // namespace
