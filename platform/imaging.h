// Imaging (the GDI+ operations the program uses): start-up and shut-down, a
// PNG image decoded from a memory stream or from bytes, its size, and drawing
// it scaled and alpha-blended into a rectangle of a device context.
//
// An image decodes its bytes when it is made and keeps its own pixels, so the
// stream or bytes it came from may go at once. Images and graphics objects may
// be used from any thread; one image may be drawn from several threads at
// once, one graphics object by one thread at a time.
#pragma once

#include "platform/types.h"

#include <cstddef>

using HRESULT = LONG;
constexpr HRESULT S_OK = 0;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000E);

// A reference-counted stream of bytes, read from the start. The object is
// freed when its count drops to 0. Any thread.
class IStream {
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    // Copies up to size bytes from the current position and advances it;
    // *read (may be null) receives the count. S_OK, also at the end.
    virtual HRESULT Read(void* buffer, ULONG size, ULONG* read) = 0;

protected:
    virtual ~IStream() = default;
};

// A stream over a copy of the size bytes (null data and size 0: an empty
// stream); the caller holds one reference. Null when out of memory.
IStream* SHCreateMemStream(const BYTE* data, UINT size);

namespace Gdiplus {

enum Status {
    Ok = 0,
    GenericError = 1,
    InvalidParameter = 2,
    OutOfMemory = 3,
    UnknownImageFormat = 13,
};

struct GdiplusStartupInput {
    UINT GdiplusVersion = 1;
    void* DebugEventCallback = nullptr;
    BOOL SuppressBackgroundThread = FALSE;
    BOOL SuppressExternalCodecs = FALSE;
};

// Starts imaging and gives a nonzero token for GdiplusShutdown. Version 1
// only: InvalidParameter otherwise or for null arguments. Output must be null
// (no background thread is offered). Any thread.
Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, void* output);

// Ends what GdiplusStartup began; an unknown token is ignored.
void GdiplusShutdown(ULONG_PTR token);

// Memory for imaging objects; GdipFree accepts null.
void* GdipAlloc(size_t size);
void GdipFree(void* pointer);

struct ImagePixels; // decoded premultiplied pixels, internal

// A decoded image. Bytes that are not a decodable PNG give an image of width
// and height 0 whose last status is not Ok, which draws nothing.
class Image {
public:
    // Reads the stream to its end; the stream may be released afterwards.
    explicit Image(IStream* stream, BOOL useEmbeddedColorManagement = FALSE);
    Image(const void* data, size_t size);
    virtual ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    static void* operator new(size_t size); // GdipAlloc; throws std::bad_alloc
    static void operator delete(void* pointer) { GdipFree(pointer); }

    UINT GetWidth() const;
    UINT GetHeight() const;
    Status GetLastStatus() const { return status_; }

private:
    friend class Graphics;
    void decode(const BYTE* data, size_t size);

    ImagePixels* pixels_ = nullptr;
    Status status_ = Ok;
};

// Drawing on a device context, made for one or a few drawing calls while the
// device context lives.
class Graphics {
public:
    explicit Graphics(HDC dc);
    virtual ~Graphics() = default;
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    // Scales the whole image into the rectangle and blends it over what the
    // device context holds. Ok, with nothing drawn, for an empty image or
    // rectangle; InvalidParameter for a null image or a stale device context.
    Status DrawImage(Image* image, INT x, INT y, INT width, INT height);

    Status GetLastStatus() const { return status_; }

private:
    HDC dc_;
    Status status_ = Ok;
};

} // namespace Gdiplus
