#include "platform/resources.h"
#include "ui/PngResource.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <vector>

namespace {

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

TEST(PngResource, LoadsPngResourcesAndRefusesEmptyOnes) {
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

} // namespace
