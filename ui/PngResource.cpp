#include "ui/PngResource.h"

#include "platform/resources.h"

Gdiplus::Image* loadPngResource(HMODULE module, HRSRC resource) {
    const DWORD size = SizeofResource(module, resource);
    if (size == 0)
        return nullptr;
    const HGLOBAL block = LoadResource(module, resource);
    const void* bytes = block != nullptr ? LockResource(block) : nullptr;
    if (bytes == nullptr)
        return nullptr;
    // The image decodes the stream's copy at once, so the copy may go with
    // the stream: nothing has to outlive this call.
    IStream* stream = SHCreateMemStream(static_cast<const BYTE*>(bytes), size);
    if (stream == nullptr)
        return nullptr;
    auto* image = new Gdiplus::Image(stream);
    stream->Release();
    return image;
}
