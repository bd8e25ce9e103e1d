#include "platform/icons.h"
#include "platform/resources.h"
#include "tests/platform/WindowTestSupport.h"

#include <X11/Xatom.h>
#include <cairo.h>
#include <cstdint>
#include <vector>

namespace {

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* bytes = static_cast<std::vector<unsigned char>*>(closure);
    bytes->insert(bytes->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

// A PNG of the size, filled with half-transparent red.
std::vector<unsigned char> halfRedPng(int width, int height) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgba(cr, 1, 0, 0, 128 / 255.0);
    cairo_paint(cr);
    cairo_destroy(cr);
    std::vector<unsigned char> bytes;
    cairo_surface_write_to_png_stream(surface, appendBytes, &bytes);
    cairo_surface_destroy(surface);
    return bytes;
}

// _NET_WM_ICON as 32-bit items (Xlib hands them over in longs).
std::vector<std::uint32_t> netWmIcon(HWND window) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(x11Display(), xidFromHwnd(window),
                       XInternAtom(x11Display(), "_NET_WM_ICON", False), 0, 1 << 20, False,
                       XA_CARDINAL, &type, &format, &count, &after, &data);
    std::vector<std::uint32_t> items;
    for (unsigned long i = 0; i < count; ++i)
        items.push_back(static_cast<std::uint32_t>(reinterpret_cast<long*>(data)[i]));
    if (data != nullptr)
        XFree(data);
    return items;
}

class WindowIcon : public testing::Test {
protected:
    static void SetUpTestSuite() {
        static const std::vector<unsigned char> big = halfRedPng(32, 32),
                                                small = halfRedPng(16, 16);
        static const unsigned char garbage[] = {'n', 'o', 't', ' ', 'p', 'n', 'g'};
        registerResource(RT_GROUP_ICON, u"IDI_BIG", big.data(), static_cast<DWORD>(big.size()));
        registerResource(RT_GROUP_ICON, u"IDI_SMALL", small.data(),
                         static_cast<DWORD>(small.size()));
        registerResource(RT_GROUP_ICON, u"IDI_GARBAGE", garbage, sizeof garbage);
        registerRecordingClass(u"IconTest");
    }
};

TEST_F(WindowIcon, LoadsOnceAndReportsItsSize) {
    const HICON icon = LoadIconW(GetModuleHandleW(nullptr), u"idi_big");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(LoadIconW(GetModuleHandleW(nullptr), u"IDI_BIG"), icon);
    SIZE size{};
    ASSERT_TRUE(getIconSize(icon, &size));
    EXPECT_EQ(size.cx, 32);
    EXPECT_EQ(size.cy, 32);
}

TEST_F(WindowIcon, MissingOrUndecodableIconsGiveNull) {
    EXPECT_EQ(LoadIconW(GetModuleHandleW(nullptr), u"IDI_MISSING"), nullptr);
    EXPECT_EQ(LoadIconW(GetModuleHandleW(nullptr), u"IDI_GARBAGE"), nullptr);
    SIZE size{};
    EXPECT_FALSE(getIconSize(nullptr, &size));
}

TEST_F(WindowIcon, BigAndSmallIconsReachTheWindowManagerUnpremultiplied) {
    const HWND window = CreateWindowExW(0, u"IconTest", u"icons", WS_OVERLAPPEDWINDOW, 0, 0, 100,
                                        100, nullptr, nullptr, nullptr, nullptr);
    const HICON big = LoadIconW(GetModuleHandleW(nullptr), u"IDI_BIG");
    const HICON small = LoadIconW(GetModuleHandleW(nullptr), u"IDI_SMALL");
    EXPECT_EQ(SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big)), 0);
    SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
    EXPECT_EQ(SendMessageW(window, WM_GETICON, ICON_BIG, 0), reinterpret_cast<LRESULT>(big));

    const std::vector<std::uint32_t> items = netWmIcon(window);
    ASSERT_EQ(items.size(), 2 + 32u * 32 + 2 + 16u * 16);
    // Each icon is width, height, then its pixels; half-transparent red.
    std::vector<std::uint32_t> sizes;
    for (std::size_t at = 0; at < items.size(); at += 2 + items[at] * items[at + 1]) {
        sizes.push_back(items[at]);
        EXPECT_NEAR(static_cast<double>(items[at + 2] >> 24), 128, 1);
        EXPECT_EQ(items[at + 2] & 0x00FFFFFF, 0x00FF0000u);
    }
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<std::uint32_t>{16, 32}));
    DestroyWindow(window);
}

} // namespace
