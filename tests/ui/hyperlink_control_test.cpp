#include "platform/controls.h"
#include "platform/gdi.h"
#include "platform/input.h"
#include "platform/resources.h"
#include "platform/window.h"
#include "tests/support/ScratchFolder.h"
#include "tests/ui/TopLevelWindow.h"
#include "ui/HyperlinkControl.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A top-level parent window, with the hyperlinks set up for each test.
class Hyperlink : public TopLevelWindowTest {
protected:
    void SetUp() override {
        initHyperlinks(GetModuleHandleW(nullptr));
        TopLevelWindowTest::SetUp();
    }
    void TearDown() override {
        TopLevelWindowTest::TearDown();
        shutdownHyperlinks(GetModuleHandleW(nullptr));
    }

    static SIZE extentIn(HFONT font, const char16_t* text) {
        const HDC dc = CreateCompatibleDC(nullptr);
        SelectObject(dc, font);
        SIZE size{};
        GetTextExtentPoint32W(dc, text, static_cast<int>(std::u16string_view(text).size()), &size);
        DeleteDC(dc);
        return size;
    }
};

TEST_F(Hyperlink, IsAHandCursorStaticSizedToItsTextInTheDefaultFont) {
    const HWND link =
        createHyperlink(window, u"Powered by Tarnwell", u"https://example.com/", nullptr);
    ASSERT_NE(link, nullptr);
    const SIZE expected = extentIn(GetStockObject(DEFAULT_GUI_FONT), u"Powered by Tarnwell");
    EXPECT_EQ(clientSize(link).cx, expected.cx);
    EXPECT_EQ(clientSize(link).cy, expected.cy);
    EXPECT_EQ(GetWindowLongPtrW(link, GWL_STYLE), WS_CHILD | WS_VISIBLE | SS_NOTIFY);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(link, WM_GETFONT, 0, 0)),
              GetStockObject(DEFAULT_GUI_FONT));

    WNDCLASSEXW linkClass{};
    linkClass.cbSize = sizeof linkClass;
    ASSERT_TRUE(GetClassInfoExW(nullptr, u"HYPERLINK", &linkClass));
    EXPECT_EQ(linkClass.hCursor, LoadCursorW(nullptr, IDC_HAND));
}

TEST_F(Hyperlink, InAnUnderlinedFontIsExactlyItsTextExtent) {
    LOGFONTW description = defaultGuiLogFont();
    description.lfUnderline = 1;
    description.lfHeight = -15;
    const HFONT font = CreateFontIndirectW(&description);
    const HWND link = createHyperlink(window, u"Powered by Tarnwell", u"x", font);
    const SIZE expected = extentIn(font, u"Powered by Tarnwell");
    EXPECT_EQ(clientSize(link).cx, expected.cx);
    EXPECT_EQ(clientSize(link).cy, expected.cy);
    DestroyWindow(link);
    DeleteObject(font);
}

TEST_F(Hyperlink, OnlyLinksAreColoured) {
    const HWND link = createHyperlink(window, u"link", u"x", nullptr);
    const HWND plain = CreateWindowExW(0, u"STATIC", u"plain", WS_CHILD | WS_VISIBLE, 0, 40, 50, 20,
                                       window, nullptr, nullptr, nullptr);
    const HDC dc = CreateCompatibleDC(nullptr);
    SetTextColor(dc, RGB(1, 2, 3));
    SetBkMode(dc, OPAQUE);

    EXPECT_EQ(hyperlinkCtlColor(plain, dc), nullptr);
    EXPECT_EQ(hyperlinkCtlColor(nullptr, dc), nullptr);
    EXPECT_EQ(SetTextColor(dc, RGB(1, 2, 3)), RGB(1, 2, 3)); // untouched
    EXPECT_EQ(SetBkMode(dc, OPAQUE), OPAQUE);

    EXPECT_EQ(hyperlinkCtlColor(link, dc), GetStockObject(NULL_BRUSH));
    EXPECT_EQ(SetTextColor(dc, 0), RGB(192, 192, 192));
    EXPECT_EQ(SetBkMode(dc, OPAQUE), TRANSPARENT);
    DeleteDC(dc);
}

// Puts a fake xdg-open first on PATH; it records the address it was given.
class HyperlinkOpening : public Hyperlink {
protected:
    void SetUp() override {
        Hyperlink::SetUp();
        savedPath = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
        scratch.writeFile("xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > \"$0.tmp\"\n"
                                      "mv \"$0.tmp\" \"$0.log\"\n");
        chmod(scratch.at("xdg-open").c_str(), 0755);
        setenv("PATH", (scratch.path() + ":" + savedPath).c_str(), 1);
    }
    void TearDown() override {
        setenv("PATH", savedPath.c_str(), 1);
        Hyperlink::TearDown();
    }
    std::string opened() const {
        const std::string log = scratch.at("xdg-open.log");
        for (int i = 0; i < 500 && !std::filesystem::exists(log); ++i)
            usleep(10'000);
        std::stringstream content;
        content << std::ifstream(log).rdbuf();
        return content.str();
    }

    ScratchFolder scratch;
    std::string savedPath;
};

TEST_F(HyperlinkOpening, OpensTheAddressOfALinkOnly) {
    const HWND link = createHyperlink(window, u"link", u"https://example.com/maker", nullptr);
    EXPECT_FALSE(openHyperlink(nullptr));
    EXPECT_FALSE(openHyperlink(window));
    EXPECT_TRUE(openHyperlink(link));
    EXPECT_EQ(opened(), "https://example.com/maker");
}

TEST_F(HyperlinkOpening, ShutdownForgetsEveryLink) {
    const HWND link = createHyperlink(window, u"link", u"https://example.com/", nullptr);
    shutdownHyperlinks(GetModuleHandleW(nullptr));
    EXPECT_FALSE(openHyperlink(link));
    const HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(hyperlinkCtlColor(link, dc), nullptr);
    DeleteDC(dc);
    initHyperlinks(GetModuleHandleW(nullptr));
}

} // namespace
