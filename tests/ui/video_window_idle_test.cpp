// The video area before anything plays: the idle logo centred on black, the
// maker link at the top right and what clicking it does, the surface under
// the link, and double-clicks that toggle full screen.
#include "tests/support/ScratchFolder.h"
#include "tests/ui/VideoWindowFixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace {

// Records the buttons released over the window it watches, then lets the
// window's own procedure have the message.
struct ButtonWatch {
    static inline WNDPROC original = nullptr;
    static inline int releases = 0;

    static LRESULT procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_LBUTTONUP)
            ++releases;
        return CallWindowProcW(original, window, message, wParam, lParam);
    }
    static void watch(HWND window) {
        releases = 0;
        original = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&procedure)));
    }
};

using VideoAreaIdle = VideoWindowTest;

TEST_F(VideoAreaIdle, ShowsTheLogoCentredOnBlack) {
    EXPECT_TRUE(idleLogoShown());
}

// The maker link keeps 5 pixels from the top and right edges at any size, in
// the underlined message font; the surface starts 5 pixels below it and
// ends at the area's bottom edge.
TEST_F(VideoAreaIdle, LinkAtTheTopRightAndSurfaceBelowItAtAnySize) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    metrics.lfMessageFont.lfUnderline = 1;
    const HFONT font = CreateFontIndirectW(&metrics.lfMessageFont);
    const HDC measuring = CreateCompatibleDC(nullptr);
    SelectObject(measuring, font);
    SIZE text{};
    GetTextExtentPoint32W(measuring, kMakerLinkText, 19, &text);
    DeleteDC(measuring);
    DeleteObject(font);

    ASSERT_TRUE(playWnd->open(PlayerKind::Vlc, appGlobals.hInstance));
    const HWND surface = playWnd->surfaceWindow();
    for (SIZE size : {SIZE{kAreaWidth, kAreaHeight}, SIZE{300, 200}}) {
        SCOPED_TRACE(size.cx);
        MoveWindow(area, 0, 0, size.cx, size.cy, TRUE);
        const RECT areaRect = screenRect(area);
        const RECT link = screenRect(playWnd->linkWindow());
        EXPECT_EQ(link.right, areaRect.right - 5);
        EXPECT_EQ(link.top, areaRect.top + 5);
        EXPECT_EQ(link.right - link.left, text.cx);
        EXPECT_EQ(link.bottom - link.top, text.cy);
        const RECT picture = screenRect(surface);
        EXPECT_EQ(picture.left, areaRect.left);
        EXPECT_EQ(picture.right, areaRect.right);
        EXPECT_EQ(picture.top, link.bottom + 5);
        EXPECT_EQ(picture.bottom, areaRect.bottom) << "none of the picture hangs below the area";
    }
}

// A stand-in xdg-open first on PATH records the address it is given.
class MakerLink : public VideoWindowTest {
protected:
    void SetUp() override {
        VideoWindowTest::SetUp();
        savedPath = getenv("PATH") ? getenv("PATH") : "";
        scratch.makeFolder("bin");
        scratch.writeFile("bin/xdg-open", "#!/bin/sh\n"
                                          "printf '%s\\n' \"$@\" > \"$0.tmp\"\n"
                                          "mv \"$0.tmp\" \"$0.log\"\n");
        chmod(scratch.at("bin/xdg-open").c_str(), 0755);
        setenv("PATH", (scratch.at("bin") + ":" + savedPath).c_str(), 1);
    }
    void TearDown() override {
        setenv("PATH", savedPath.c_str(), 1);
        VideoWindowTest::TearDown();
    }

    std::string opened() {
        std::ifstream file(scratch.at("bin/xdg-open.log"));
        std::stringstream content;
        content << file.rdbuf();
        return content.str();
    }

    ScratchFolder scratch;
    std::string savedPath;
};

TEST_F(MakerLink, AClickOpensTheMakersPageAndNothingElse) {
    const RECT link = screenRect(playWnd->linkWindow());
    input.moveTo((link.left + link.right) / 2, (link.top + link.bottom) / 2);
    input.click(1);
    ASSERT_TRUE(waitUntil([&] { return !opened().empty(); }));
    EXPECT_EQ(opened(), "https://www.example.com/\n");
    waitUntil([] { return openPopupMenuWindow() != nullptr; }, 1);
    EXPECT_EQ(openPopupMenuWindow(), nullptr) << "no menu";
    EXPECT_TRUE(postedCommands().empty()) << "no full-screen toggle";
}

struct DoubleClickCase {
    const char* name;
    BOOL fullScreen;
    WPARAM command;
};

class AreaDoubleClick : public VideoWindowTest,
                        public ::testing::WithParamInterface<DoubleClickCase> {};

TEST_P(AreaDoubleClick, PostsTheFullScreenToggle) {
    appGlobals.fullScreen = GetParam().fullScreen;
    const RECT rect = screenRect(area);
    doubleClickAt(rect.left + 40, rect.bottom - 40);
    ASSERT_TRUE(commandPosted(GetParam().command));
    EXPECT_EQ(postedCommands(), std::vector<WPARAM>{GetParam().command});
}

INSTANTIATE_TEST_SUITE_P(Mode, AreaDoubleClick,
                         ::testing::Values(DoubleClickCase{"windowed", FALSE, 32778},
                                           DoubleClickCase{"full_screen", TRUE, 32780}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(VideoAreaIdle, ASingleClickPostsNothing) {
    ButtonWatch::watch(area);
    const RECT rect = screenRect(area);
    input.moveTo(rect.left + 40, rect.bottom - 40);
    input.click(1);
    ASSERT_TRUE(waitUntil([] { return ButtonWatch::releases == 1; }));
    waitUntil([] { return !postedCommands().empty(); }, 1);
    EXPECT_TRUE(postedCommands().empty());
}

} // namespace
