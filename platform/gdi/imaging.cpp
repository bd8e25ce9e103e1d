// Imaging: PNG decoding with libpng into premultiplied cairo pixels, and
// scaled, alpha-blended drawing onto device contexts.
#include "platform/imaging.h"

#include "platform/gdi/DeviceContext.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <png.h>
#include <vector>

namespace {

// Larger images are refused rather than allocated.
constexpr png_uint_32 kMaxImageSide = 16384;

std::atomic<ULONG_PTR> nextToken{1};

class MemoryStream final : public IStream {
public:
    MemoryStream(const BYTE* data, UINT size) : bytes_(data, data + size) {}

    ULONG AddRef() override { return ++references_; }
    ULONG Release() override {
        const ULONG left = --references_;
        if (left == 0)
            delete this;
        return left;
    }
    HRESULT Read(void* buffer, ULONG size, ULONG* read) override {
        const size_t count = std::min<size_t>(size, bytes_.size() - position_);
        if (count > 0)
            std::memcpy(buffer, bytes_.data() + position_, count);
        position_ += count;
        if (read != nullptr)
            *read = static_cast<ULONG>(count);
        return S_OK;
    }

private:
    std::vector<BYTE> bytes_;
    size_t position_ = 0;
    std::atomic<ULONG> references_{1};
};

std::vector<BYTE> readAll(IStream* stream) {
    std::vector<BYTE> bytes;
    BYTE chunk[16384];
    ULONG read = 0;
    while (stream->Read(chunk, sizeof chunk, &read) == S_OK && read > 0)
        bytes.insert(bytes.end(), chunk, chunk + read);
    return bytes;
}

// Cairo keeps colours premultiplied by alpha; libpng gives them straight.
void premultiply(unsigned char* row, int width) {
    for (int x = 0; x < width; ++x, row += 4) {
        const unsigned alpha = row[3];
        for (int channel = 0; channel < 3; ++channel)
            row[channel] = static_cast<unsigned char>((row[channel] * alpha + 127) / 255);
    }
}

// Decodes into a surface whose bytes are blue, green, red, alpha: cairo's
// ARGB32 on a little-endian machine.
cairo_surface_t* decodePng(const BYTE* data, size_t size) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (data == nullptr || !png_image_begin_read_from_memory(&image, data, size))
        return nullptr;
    image.format = PNG_FORMAT_BGRA;
    if (image.width == 0 || image.height == 0 || image.width > kMaxImageSide ||
        image.height > kMaxImageSide) {
        png_image_free(&image);
        return nullptr;
    }
    const int width = static_cast<int>(image.width);
    const int height = static_cast<int>(image.height);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    const int stride = cairo_image_surface_get_stride(surface);
    unsigned char* pixels = cairo_image_surface_get_data(surface);
    cairo_surface_flush(surface);
    if (pixels == nullptr || !png_image_finish_read(&image, nullptr, pixels, stride, nullptr)) {
        png_image_free(&image);
        cairo_surface_destroy(surface);
        return nullptr;
    }
    for (int y = 0; y < height; ++y)
        premultiply(pixels + static_cast<size_t>(y) * stride, width);
    cairo_surface_mark_dirty(surface);
    return surface;
}

} // namespace

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "cairo pixels are read as BGRA bytes");

IStream* SHCreateMemStream(const BYTE* data, UINT size) {
    if (data == nullptr && size > 0)
        return nullptr;
    return new (std::nothrow) MemoryStream(data, data == nullptr ? 0 : size);
}

namespace Gdiplus {

struct ImagePixels {
    cairo_surface_t* surface;
};

Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, void* output) {
    if (token == nullptr || input == nullptr || input->GdiplusVersion != 1 || output != nullptr)
        return InvalidParameter;
    *token = nextToken++;
    return Ok;
}

void GdiplusShutdown(ULONG_PTR) {}

void* GdipAlloc(size_t size) {
    return std::malloc(size);
}

void GdipFree(void* pointer) {
    std::free(pointer);
}

void* Image::operator new(size_t size) {
    if (void* memory = GdipAlloc(size))
        return memory;
    throw std::bad_alloc();
}

Image::Image(IStream* stream, BOOL) {
    if (stream == nullptr) {
        status_ = InvalidParameter;
        return;
    }
    const std::vector<BYTE> bytes = readAll(stream);
    decode(bytes.data(), bytes.size());
}

Image::Image(const void* data, size_t size) {
    decode(static_cast<const BYTE*>(data), size);
}

Image::~Image() {
    if (pixels_ != nullptr)
        cairo_surface_destroy(pixels_->surface);
    delete pixels_;
}

void Image::decode(const BYTE* data, size_t size) {
    cairo_surface_t* surface = decodePng(data, size);
    if (surface == nullptr) {
        status_ = UnknownImageFormat;
        return;
    }
    pixels_ = new ImagePixels{surface};
}

UINT Image::GetWidth() const {
    return pixels_ != nullptr ? cairo_image_surface_get_width(pixels_->surface) : 0;
}

UINT Image::GetHeight() const {
    return pixels_ != nullptr ? cairo_image_surface_get_height(pixels_->surface) : 0;
}

Graphics::Graphics(HDC dc) : dc_(dc) {
    if (liveDc(dc) == nullptr)
        status_ = InvalidParameter;
}

Status Graphics::DrawImage(Image* image, INT x, INT y, INT width, INT height) {
    HDC__* dc = liveDc(dc_);
    if (dc == nullptr || image == nullptr)
        return InvalidParameter;
    if (image->pixels_ == nullptr || width <= 0 || height <= 0)
        return Ok;
    cairo_surface_t* pixels = image->pixels_->surface;
    cairo_surface_mark_dirty(dc->target()); // the program may have written the bits
    cairo_t* cr = cairo_create(dc->target());
    cairo_rectangle(cr, x, y, width, height);
    cairo_clip(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, static_cast<double>(width) / cairo_image_surface_get_width(pixels),
                static_cast<double>(height) / cairo_image_surface_get_height(pixels));
    cairo_set_source_surface(cr, pixels, 0, 0);
    // Edge pixels repeat outwards, so a scaled image covers its whole rectangle.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint(cr);
    cairo_destroy(cr);
    finishDrawing(*dc);
    return Ok;
}

} // namespace Gdiplus
