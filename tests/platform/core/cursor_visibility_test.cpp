// The cursor the X server really shows (read through XFixes) over the
// program's windows: blank while ShowCursor's counter is below 0, also over a
// child window of another connection that defines a cursor of its own (as a
// video output does), and the class cursor through WM_SETCURSOR otherwise.
#include "tests/platform/WindowTestSupport.h"

#include <X11/cursorfont.h>
#include <X11/extensions/Xfixes.h>

namespace {

// The cursor image the server shows now; empty when XFixes cannot say.
std::vector<unsigned long> shownCursor(Display* display) {
    // XFixes gives each cursor pixel as ARGB in an unsigned long, width times height of them.
    XFixesCursorImage* image = XFixesGetCursorImage(display);
    if (image == nullptr)
        return {};
    std::vector<unsigned long> pixels(image->pixels, image->pixels + image->width * image->height);
    XFree(image);
    return pixels;
}

// An empty image counts as not blank, so a failed read never satisfies a wait for a hidden cursor.
bool isBlank(const std::vector<unsigned long>& pixels) {
    if (pixels.empty())
        return false;
    for (unsigned long pixel : pixels)
        if ((pixel >> 24 & 0xFF) != 0)
            return false;
    return true;
}

// A child window inside ours, made and owned by a connection of its own,
// with a visible cursor of its own.
class ForeignChild {
public:
    // The child window lives on a connection of its own and defines its own crosshair cursor. The
    // server therefore shows that cursor over the child whatever our window asks for.
    explicit ForeignChild(HWND parent) : display_(XOpenDisplay(nullptr)) {
        window_ = XCreateSimpleWindow(display_, xidFromHwnd(parent), 50, 50, 80, 60, 0, 0, 0);
        cursor_ = XCreateFontCursor(display_, XC_crosshair);
        XDefineCursor(display_, window_, cursor_);
        XMapWindow(display_, window_);
        // The sync makes the child exist and be mapped on the server before the test moves the
        // pointer.
        XSync(display_, False);
    }
    ~ForeignChild() {
        XDestroyWindow(display_, window_);
        XFreeCursor(display_, cursor_);
        XCloseDisplay(display_);
    }
    ForeignChild(const ForeignChild&) = delete;
    ForeignChild& operator=(const ForeignChild&) = delete;

private:
    Display* display_;
    Window window_ = 0;
    Cursor cursor_ = 0;
};

class CursorVisibility : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(x11Display(), nullptr);
        int event = 0, error = 0;
        // XFixes is required, because the shown cursor can only be read through it.
        ASSERT_TRUE(XFixesQueryExtension(x11Display(), &event, &error));
        registerRecordingClass(u"CursorClass");
        received().clear();
    }
    void TearDown() override {
        while (ShowCursor(TRUE) < 0) {
        }
        ShowCursor(FALSE);
        for (HWND window : windows)
            DestroyWindow(window);
    }

    HWND window(LPCWSTR className = u"CursorClass") {
        // Each window is placed at screen (100,100) with a size of 200 by 150. Pointer positions
        // such as (150,150) fall inside it, and (40,40) falls outside.
        windows.push_back(makeShownWindow(className, 100, 100, 200, 150));
        return windows.back();
    }

    // Moves the pointer there and waits until the shown cursor is (not) blank.
    bool cursorBecomes(int x, int y, bool blank) {
        input.moveTo(x, y);
        return pumpUntil([&] { return isBlank(shownCursor(x11Display())) == blank; });
    }

    FakeInput input;
    std::vector<HWND> windows;
};

TEST_F(CursorVisibility, HiddenOverOurWindowWhileTheCounterIsBelowZero) {
    window();
    ASSERT_TRUE(cursorBecomes(150, 150, false));
    // The counter starts at 0, and each call returns its new value.
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_TRUE(cursorBecomes(151, 150, true));
    EXPECT_EQ(ShowCursor(FALSE), -2);
    EXPECT_EQ(ShowCursor(TRUE), -1);
    EXPECT_TRUE(cursorBecomes(152, 150, true)) << "still below zero";
    EXPECT_EQ(ShowCursor(TRUE), 0);
    EXPECT_TRUE(cursorBecomes(153, 150, false));
    // Over the root window the cursor stays visible even with the counter below zero.
    EXPECT_TRUE(cursorBecomes(40, 40, false)) << "the root window's cursor is not ours to hide";
}

// A video output's window appears before or after the cursor is hidden.
class ForeignChildCursor : public CursorVisibility, public ::testing::WithParamInterface<bool> {};

TEST_P(ForeignChildCursor, HiddenOverAnotherConnectionsChildToo) {
    const bool childFirst = GetParam();
    const HWND parent = window();
    std::unique_ptr<ForeignChild> child;
    if (childFirst) {
        child = std::make_unique<ForeignChild>(parent);
        ASSERT_TRUE(cursorBecomes(111, 110, false));
        // Our window's cursor image is kept so that the child's different image can be recognised.
        const std::vector<unsigned long> ours = shownCursor(x11Display());
        input.moveTo(191, 180);
        ASSERT_TRUE(pumpUntil([&] {
            const auto image = shownCursor(x11Display());
            return !isBlank(image) && image != ours;
        })) << "the child shows its own cursor, so ours hidden would not hide it";
    }
    ShowCursor(FALSE);
    // In the hidden-first order, the child appears after ShowCursor(FALSE) and must be hidden all
    // the same.
    if (!childFirst)
        child = std::make_unique<ForeignChild>(parent);
    EXPECT_TRUE(cursorBecomes(190, 180, true)) << "over the foreign child";
    EXPECT_TRUE(cursorBecomes(110, 110, true)) << "over our window beside it";
    ShowCursor(TRUE);
    EXPECT_TRUE(cursorBecomes(191, 180, false)) << "a cursor is back over the child";
}

INSTANTIATE_TEST_SUITE_P(Order, ForeignChildCursor, ::testing::Values(true, false),
                         [](const auto& test) {
                             return std::string(test.param ? "child_first" : "hidden_first");
                         });

TEST_F(CursorVisibility, SetCursorMessageGivesTheClassCursor) {
    WNDCLASSEXW info{};
    info.cbSize = sizeof info;
    info.lpfnWndProc = recordingProcedure;
    info.hCursor = LoadCursorW(nullptr, IDC_HAND);
    info.lpszClassName = u"HandCursorClass";
    RegisterClassExW(&info);
    const HWND arrow = window();
    ASSERT_TRUE(cursorBecomes(150, 150, false));
    // The default class used by window() shows the arrow, whose image is kept for comparison with
    // the hand.
    ASSERT_TRUE(pumpUntil([] { return GetCursor() == LoadCursorW(nullptr, IDC_ARROW); }));
    const std::vector<unsigned long> arrowImage = shownCursor(x11Display());
    DestroyWindow(arrow);
    // The list is cleared so TearDown does not destroy the arrow window a second time.
    windows.clear();

    const HWND hand = window(u"HandCursorClass");
    // Records are cleared so the WM_SETCURSOR examined below belongs to the hand window.
    received().clear();
    input.moveTo(160, 160);
    ASSERT_TRUE(pumpUntil([] { return GetCursor() == LoadCursorW(nullptr, IDC_HAND); }));
    const auto setCursor = receivedOf(WM_SETCURSOR);
    ASSERT_FALSE(setCursor.empty());
    EXPECT_EQ(setCursor.back().window, hand);
    // wParam carries the window under the pointer, and the low word of lParam carries the hit-test
    // code.
    EXPECT_EQ(reinterpret_cast<HWND>(setCursor.back().wParam), hand);
    EXPECT_EQ(LOWORD(setCursor.back().lParam), HTCLIENT);
    EXPECT_TRUE(pumpUntil([&] {
        const auto image = shownCursor(x11Display());
        return !isBlank(image) && image != arrowImage;
    })) << "the server shows the hand, not the arrow";
    UnregisterClassW(u"HandCursorClass", nullptr);
}

} // namespace
