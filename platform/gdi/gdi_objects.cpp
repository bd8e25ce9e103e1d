// GDI objects: the handle registry, bitmaps, brushes, stock objects.
#include "platform/gdi/DeviceContext.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_set>

namespace {

// Cairo's image surfaces stop at this size.
constexpr LONG kMaxBitmapSide = 32767;

// Holds the set of live handles. Every lookup and every change takes the mutex.
struct Registry {
    std::mutex mutex;
    std::unordered_set<const void*> handles;
};

Registry& registry() {
    // A function-local static is built once, on first use, even when threads race.
    static Registry instance;
    return instance;
}

// Bits for width x height pixels, with a cairo surface over them that sees
// the top row first whichever way the rows lie in memory.
GdiBitmap* makeBitmap(LONG width, LONG height, bool topDown) {
    // RGB24 pixels take four bytes each, so a 3-pixel row is 12 bytes. calloc starts every pixel
    // at zero, which is black.
    const int stride = static_cast<int>(width) * 4;
    auto* bits = static_cast<unsigned char*>(
        std::calloc(static_cast<size_t>(stride) * static_cast<size_t>(height), 1));
    if (bits == nullptr)
        return nullptr;
    auto* bitmap = new GdiBitmap;
    bitmap->width = static_cast<int>(width);
    bitmap->height = static_cast<int>(height);
    bitmap->topDown = topDown;
    bitmap->bits = bits;
    // A bottom-up bitmap keeps its top row last in memory, so the surface starts there and steps
    // back with a negative stride. For example, a 3 x 2 bottom-up bitmap starts at bits + 12 with
    // stride -12.
    unsigned char* topRow = topDown ? bits : bits + static_cast<size_t>(stride) * (height - 1);
    bitmap->surface = cairo_image_surface_create_for_data(
        topRow, CAIRO_FORMAT_RGB24, bitmap->width, bitmap->height, topDown ? stride : -stride);
    if (cairo_surface_status(bitmap->surface) != CAIRO_STATUS_SUCCESS) {
        // The destructor frees both the bits and the failed surface.
        delete bitmap;
        return nullptr;
    }
    return bitmap;
}

bool acceptableDib(const BITMAPINFOHEADER& header) {
    // Widened to long long so that negating the most negative biHeight cannot overflow.
    const long long height =
        header.biHeight < 0 ? -static_cast<long long>(header.biHeight) : header.biHeight;
    // Only uncompressed, single-plane, 32-bit DIBs are accepted. The height must be nonzero, its
    // sign sets the row order, and both sides must stay within cairo's limit.
    return header.biSize >= sizeof(BITMAPINFOHEADER) && header.biWidth > 0 &&
           header.biWidth <= kMaxBitmapSide && header.biHeight != 0 && height <= kMaxBitmapSide &&
           header.biPlanes == 1 && header.biBitCount == 32 && header.biCompression == BI_RGB;
}

GdiBrush* makeStockBrush(COLORREF color, bool hollow) {
    auto* brush = new GdiBrush;
    brush->color = color;
    brush->hollow = hollow;
    brush->stock = true;
    registerGdiHandle(brush);
    return brush;
}

// With no buffer, gives the size needed. A buffer smaller than BITMAP gives 0 and is left
// unwritten.
int bitmapInfo(const GdiBitmap& bitmap, int size, LPVOID buffer) {
    if (buffer == nullptr)
        return sizeof(BITMAP);
    if (size < static_cast<int>(sizeof(BITMAP)))
        return 0;
    BITMAP info{};
    info.bmWidth = bitmap.width;
    // The height is positive here whichever way the rows lie, and bmWidthBytes matches the
    // surface's stride.
    info.bmHeight = bitmap.height;
    info.bmWidthBytes = bitmap.width * 4;
    info.bmPlanes = 1;
    info.bmBitsPixel = 32;
    info.bmBits = bitmap.bits;
    std::memcpy(buffer, &info, sizeof info);
    return sizeof(BITMAP);
}

} // namespace

GdiBitmap::~GdiBitmap() {
    // The surface reads from the bits, so it is destroyed before they are freed.
    if (surface != nullptr)
        cairo_surface_destroy(surface);
    std::free(bits);
}

void registerGdiHandle(const void* handle) {
    std::lock_guard lock(registry().mutex);
    registry().handles.insert(handle);
}

void unregisterGdiHandle(const void* handle) {
    std::lock_guard lock(registry().mutex);
    registry().handles.erase(handle);
}

bool isLiveGdiHandle(const void* handle) {
    std::lock_guard lock(registry().mutex);
    return registry().handles.count(handle) != 0;
}

GdiBitmap* stockBitmap() {
    static GdiBitmap* const bitmap = [] {
        GdiBitmap* made = makeBitmap(1, 1, true);
        made->stock = true;
        registerGdiHandle(made);
        return made;
    }();
    return bitmap;
}

GdiBrush* stockBrush(int index) {
    // All six brushes are made together on the first call, whatever index it asks for. The array
    // is indexed by the stock index itself, with the hollow brush last at NULL_BRUSH.
    static GdiBrush* const brushes[] = {
        makeStockBrush(RGB(255, 255, 255), false), makeStockBrush(RGB(192, 192, 192), false),
        makeStockBrush(RGB(128, 128, 128), false), makeStockBrush(RGB(64, 64, 64), false),
        makeStockBrush(RGB(0, 0, 0), false),       makeStockBrush(0, true)};
    if (index < WHITE_BRUSH || index > NULL_BRUSH)
        return nullptr;
    return brushes[index];
}

HGDIOBJ GetStockObject(int index) {
    // Brush indices are tried first, then font indices. Any other index gives null.
    if (GdiBrush* brush = stockBrush(index))
        return brush;
    return stockFont(index);
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT, void** bits, HANDLE, DWORD) {
    // Cleared first so that a failed call leaves the caller with no pointer.
    if (bits != nullptr)
        *bits = nullptr;
    if (info == nullptr || !acceptableDib(info->bmiHeader))
        return nullptr;
    const BITMAPINFOHEADER& header = info->bmiHeader;
    // A negative height means top-down rows.
    const bool topDown = header.biHeight < 0;
    GdiBitmap* bitmap =
        makeBitmap(header.biWidth, topDown ? -header.biHeight : header.biHeight, topDown);
    if (bitmap == nullptr)
        return nullptr;
    registerGdiHandle(bitmap);
    if (bits != nullptr)
        *bits = bitmap->bits;
    return bitmap;
}

// The device context is ignored. The bitmap is always 32-bit and top-down.
HBITMAP CreateCompatibleBitmap(HDC, int width, int height) {
    if (width < 1 || height < 1 || width > kMaxBitmapSide || height > kMaxBitmapSide)
        return nullptr;
    GdiBitmap* bitmap = makeBitmap(width, height, true);
    if (bitmap != nullptr)
        registerGdiHandle(bitmap);
    return bitmap;
}

HBRUSH CreateSolidBrush(COLORREF color) {
    auto* brush = new GdiBrush;
    brush->color = color & 0x00FFFFFF;
    registerGdiHandle(brush);
    return brush;
}

// Stock objects report success but are kept, and an object still selected into a device context is
// refused. Anything else leaves the registry and is then deleted through the virtual destructor.
BOOL DeleteObject(HGDIOBJ object) {
    if (object == nullptr || !isLiveGdiHandle(object))
        return FALSE;
    if (object->stock)
        return TRUE;
    if (object->selections.load() > 0)
        return FALSE;
    unregisterGdiHandle(object);
    delete object;
    return TRUE;
}

// A bitmap fills a BITMAP, and a font copies out its LOGFONTW. A null buffer asks for the size,
// and a short buffer gives 0.
int GetObjectW(HGDIOBJ object, int size, LPVOID buffer) {
    if (auto* bitmap = liveObject<GdiBitmap>(object, GdiKind::Bitmap))
        return bitmapInfo(*bitmap, size, buffer);
    auto* font = liveObject<GdiFont>(object, GdiKind::Typeface);
    if (font == nullptr)
        return 0;
    if (buffer == nullptr)
        return sizeof(LOGFONTW);
    if (size < static_cast<int>(sizeof(LOGFONTW)))
        return 0;
    std::memcpy(buffer, &font->logFont, sizeof(LOGFONTW));
    return sizeof(LOGFONTW);
}
