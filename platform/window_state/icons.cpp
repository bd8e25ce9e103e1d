#include "platform/icons.h"

#include "platform/resources.h"
#include "platform/window_state.h"

#include <cairo.h>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace {

// Pixels as _NET_WM_ICON wants them: ARGB, not premultiplied, row by row.
struct Icon {
    int width = 0;
    int height = 0;
    std::vector<DWORD> pixels;
};

struct PngReader {
    const unsigned char* bytes;
    std::size_t size;
    std::size_t offset = 0;
};

cairo_status_t readPng(void* closure, unsigned char* data, unsigned int length) {
    auto* reader = static_cast<PngReader*>(closure);
    if (reader->size - reader->offset < length)
        return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, reader->bytes + reader->offset, length);
    reader->offset += length;
    return CAIRO_STATUS_SUCCESS;
}

DWORD unpremultiplied(std::uint32_t pixel) {
    const std::uint32_t alpha = pixel >> 24;
    if (alpha == 0 || alpha == 255)
        return alpha == 0 ? 0 : pixel;
    auto channel = [&](int shift) { return (((pixel >> shift) & 0xFF) * 255 + alpha / 2) / alpha; };
    return (alpha << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
}

std::unique_ptr<Icon> decodeIcon(const void* bytes, std::size_t size) {
    PngReader reader{static_cast<const unsigned char*>(bytes), size};
    cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(readPng, &reader);
    std::unique_ptr<Icon> icon;
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
        icon = std::make_unique<Icon>();
        icon->width = cairo_image_surface_get_width(surface);
        icon->height = cairo_image_surface_get_height(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < icon->height; ++y)
            for (int x = 0; x < icon->width; ++x)
                icon->pixels.push_back(
                    unpremultiplied(reinterpret_cast<const std::uint32_t*>(data + y * stride)[x]));
    }
    cairo_surface_destroy(surface);
    return icon;
}

// Loaded icons by resource, kept for the program's life as on Windows.
std::map<HRSRC, std::unique_ptr<Icon>>& loadedIcons() {
    static std::map<HRSRC, std::unique_ptr<Icon>> icons;
    return icons;
}

const Icon* iconOf(HICON handle) {
    for (const auto& [resource, icon] : loadedIcons())
        if (reinterpret_cast<HICON>(icon.get()) == handle)
            return icon.get();
    return nullptr;
}

} // namespace

HICON LoadIconW(HINSTANCE instance, LPCWSTR name) {
    const HRSRC resource = FindResourceW(instance, name, RT_GROUP_ICON);
    if (resource == nullptr)
        return nullptr;
    auto& icon = loadedIcons()[resource];
    if (icon == nullptr) {
        const HGLOBAL block = LoadResource(instance, resource);
        const void* bytes = block != nullptr ? LockResource(block) : nullptr;
        if (bytes != nullptr)
            icon = decodeIcon(bytes, SizeofResource(instance, resource));
        if (icon == nullptr) {
            loadedIcons().erase(resource);
            return nullptr;
        }
    }
    return reinterpret_cast<HICON>(icon.get());
}

BOOL getIconSize(HICON handle, SIZE* size) {
    const Icon* icon = iconOf(handle);
    if (icon == nullptr || size == nullptr)
        return FALSE;
    *size = {icon->width, icon->height};
    return TRUE;
}

BOOL applyWindowIcon(HWND window, HICON handle) {
    const Icon* icon = iconOf(handle);
    if (icon == nullptr)
        return FALSE;
    return setWindowIconPixels(window, icon->width, icon->height, icon->pixels.data());
}
