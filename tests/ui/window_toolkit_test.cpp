#include "platform/controls.h"
#include "platform/gdi.h"
#include "platform/input.h"
#include "platform/resources.h"
#include "platform/window.h"
#include "platform/window_state.h"
#include "tests/support/ScratchFolder.h"
#include "ui/WindowToolkit.h"

#include <cairo.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

LRESULT parentProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(window, message, wParam, lParam);
}

// A top-level parent window, with the toolkit set up for each test.
class Toolkit : public testing::Test {
protected:
    static void SetUpTestSuite() {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = parentProcedure;
        windowClass.lpszClassName = u"ToolkitTestParent";
        RegisterClassExW(&windowClass);
    }
    void SetUp() override {
        initHyperlinks(GetModuleHandleW(nullptr));
        parent = CreateWindowExW(0, u"ToolkitTestParent", u"parent", WS_OVERLAPPEDWINDOW, 10, 10,
                                 400, 300, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(parent, nullptr);
    }
    void TearDown() override {
        DestroyWindow(parent);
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

    static SIZE clientSize(HWND window) {
        RECT rect{};
        GetClientRect(window, &rect);
        return {rect.right - rect.left, rect.bottom - rect.top};
    }

    HWND parent = nullptr;
};

TEST_F(Toolkit, LinkIsAHandCursorStaticSizedToItsTextInTheDefaultFont) {
    const HWND link =
        createHyperlink(parent, u"Powered by Tarnwell", u"https://example.com/", nullptr);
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

TEST_F(Toolkit, LinkInAnUnderlinedFontIsExactlyItsTextExtent) {
    LOGFONTW description = defaultGuiLogFont();
    description.lfUnderline = 1;
    description.lfHeight = -15;
    const HFONT font = CreateFontIndirectW(&description);
    const HWND link = createHyperlink(parent, u"Powered by Tarnwell", u"x", font);
    const SIZE expected = extentIn(font, u"Powered by Tarnwell");
    EXPECT_EQ(clientSize(link).cx, expected.cx);
    EXPECT_EQ(clientSize(link).cy, expected.cy);
    DestroyWindow(link);
    DeleteObject(font);
}

TEST_F(Toolkit, ColoursOnlyLinks) {
    const HWND link = createHyperlink(parent, u"link", u"x", nullptr);
    const HWND plain = CreateWindowExW(0, u"STATIC", u"plain", WS_CHILD | WS_VISIBLE, 0, 40, 50, 20,
                                       parent, nullptr, nullptr, nullptr);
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
class ToolkitOpen : public Toolkit {
protected:
    void SetUp() override {
        Toolkit::SetUp();
        savedPath = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
        scratch.writeFile("xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > \"$0.tmp\"\n"
                                      "mv \"$0.tmp\" \"$0.log\"\n");
        chmod(scratch.at("xdg-open").c_str(), 0755);
        setenv("PATH", (scratch.path() + ":" + savedPath).c_str(), 1);
    }
    void TearDown() override {
        setenv("PATH", savedPath.c_str(), 1);
        Toolkit::TearDown();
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

TEST_F(ToolkitOpen, OpensTheAddressOfALinkOnly) {
    const HWND link = createHyperlink(parent, u"link", u"https://example.com/maker", nullptr);
    EXPECT_FALSE(openHyperlink(nullptr));
    EXPECT_FALSE(openHyperlink(parent));
    EXPECT_TRUE(openHyperlink(link));
    EXPECT_EQ(opened(), "https://example.com/maker");
}

TEST_F(ToolkitOpen, ShutdownForgetsEveryLink) {
    const HWND link = createHyperlink(parent, u"link", u"https://example.com/", nullptr);
    shutdownHyperlinks(GetModuleHandleW(nullptr));
    EXPECT_FALSE(openHyperlink(link));
    const HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(hyperlinkCtlColor(link, dc), nullptr);
    DeleteDC(dc);
    initHyperlinks(GetModuleHandleW(nullptr));
}

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* bytes = static_cast<std::vector<unsigned char>*>(closure);
    bytes->insert(bytes->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

std::vector<unsigned char> pngOf(int width, int height) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    std::vector<unsigned char> bytes;
    cairo_surface_write_to_png_stream(surface, appendBytes, &bytes);
    cairo_surface_destroy(surface);
    return bytes;
}

TEST(ToolkitImages, LoadsPngResourcesAndRefusesEmptyOnes) {
    static const std::vector<unsigned char> png = pngOf(7, 5);
    static const unsigned char garbage[] = {1, 2, 3, 4, 5};
    registerResource(u"PNG", u"TOOLKIT_GOOD", png.data(), static_cast<DWORD>(png.size()));
    registerResource(u"PNG", u"TOOLKIT_GARBAGE", garbage, sizeof garbage);
    registerResource(u"PNG", u"TOOLKIT_EMPTY", garbage, 0);
    const HMODULE module = GetModuleHandleW(nullptr);

    Gdiplus::Image* good = loadPngResource(module, FindResourceW(module, u"TOOLKIT_GOOD", u"PNG"));
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(good->GetWidth(), 7u);
    EXPECT_EQ(good->GetHeight(), 5u);
    delete good;

    Gdiplus::Image* bad =
        loadPngResource(module, FindResourceW(module, u"TOOLKIT_GARBAGE", u"PNG"));
    ASSERT_NE(bad, nullptr);
    EXPECT_EQ(bad->GetWidth(), 0u);
    EXPECT_EQ(bad->GetHeight(), 0u);
    delete bad;

    EXPECT_EQ(loadPngResource(module, FindResourceW(module, u"TOOLKIT_EMPTY", u"PNG")), nullptr);
    EXPECT_EQ(loadPngResource(module, nullptr), nullptr);
}

TEST_F(Toolkit, SetClientSizeGivesThatClientArea) {
    const SIZE before = clientSize(parent);
    RECT outerBefore{};
    GetWindowRect(parent, &outerBefore);
    setClientSize(parent, before.cx, before.cy);
    RECT outerAfter{};
    GetWindowRect(parent, &outerAfter);
    EXPECT_EQ(outerAfter.right - outerAfter.left, outerBefore.right - outerBefore.left);
    EXPECT_EQ(outerAfter.bottom - outerAfter.top, outerBefore.bottom - outerBefore.top);

    setClientSize(parent, 321, 123);
    EXPECT_EQ(clientSize(parent).cx, 321);
    EXPECT_EQ(clientSize(parent).cy, 123);
}

struct CentringCase {
    const char* name;
    int width, height;
};

class ToolkitCentring : public Toolkit, public testing::WithParamInterface<CentringCase> {};

TEST_P(ToolkitCentring, CentresOnTheWorkAreaAndKeepsTheOriginInside) {
    RECT area{};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0));
    const int areaWidth = area.right - area.left, areaHeight = area.bottom - area.top;
    const int width = GetParam().width < 0 ? areaWidth + 200 : GetParam().width;
    const int height = GetParam().height < 0 ? areaHeight + 100 : GetParam().height;
    SetWindowPos(parent, nullptr, 5, 5, width, height, SWP_NOZORDER);

    centerWindow(parent);
    RECT placed{};
    GetWindowRect(parent, &placed);
    const int expectedX = width > areaWidth ? 0 : (area.left + area.right - width) / 2;
    const int expectedY = height > areaHeight ? 0 : (area.top + area.bottom - height) / 2;
    EXPECT_EQ(placed.left, expectedX);
    EXPECT_EQ(placed.top, expectedY);
    EXPECT_EQ(placed.right - placed.left, width);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ToolkitCentring,
                         testing::Values(CentringCase{"Fits", 400, 300},
                                         CentringCase{"TooWide", -1, 300},
                                         CentringCase{"TooTall", 400, -1},
                                         CentringCase{"TooLarge", -1, -1}),
                         [](const auto& testCase) { return testCase.param.name; });

TEST_F(Toolkit, CentringSomethingThatIsNotAWindowDoesNothing) {
    centerWindow(nullptr);
    centerWindow(reinterpret_cast<HWND>(static_cast<ULONG_PTR>(0x7ffffff0)));
}

} // namespace
