// Whether the display draws OpenGL in hardware.
#include "platform/video_output.h"

#include "platform/core/X11Connection.h"

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <optional>

namespace {

// GLX_RENDERER_ACCELERATED_MESA of GLX_MESA_query_renderer.
constexpr int kRendererAccelerated = 0x8186;

bool serverHas(Display* display, const char* extension) {
    int opcode = 0, event = 0, error = 0;
    return XQueryExtension(display, extension, &opcode, &event, &error) != 0;
}

// Mesa says whether its renderer is a software one; other vendors' drivers,
// which do not answer, are hardware ones. The library stays loaded: the
// engine's OpenGL output would load it again.
bool rendererAccelerated(Display* display) {
    void* library = dlopen("libGL.so.1", RTLD_LAZY | RTLD_LOCAL);
    if (library == nullptr)
        return false;
    using GetProc = void* (*)(const unsigned char*);
    using QueryInteger = Bool (*)(Display*, int, int, int, unsigned*);
    const auto getProc = reinterpret_cast<GetProc>(dlsym(library, "glXGetProcAddressARB"));
    if (getProc == nullptr)
        return false;
    const auto query = reinterpret_cast<QueryInteger>(
        getProc(reinterpret_cast<const unsigned char*>("glXQueryRendererIntegerMESA")));
    unsigned accelerated = 1;
    if (query != nullptr)
        query(display, DefaultScreen(display), 0, kRendererAccelerated, &accelerated);
    return accelerated != 0;
}

// Direct rendering by a graphics processor needs the server to hand the
// client a device (DRI3, DRI2, or the one vendor driver with its own); without
// one, GL is drawn in software, and asking the driver would only load it.
bool acceleratedGl(Display* display) {
    if (!serverHas(display, "GLX"))
        return false;
    if (!serverHas(display, "DRI3") && !serverHas(display, "DRI2") && !serverHas(display, "NV-GLX"))
        return false;
    return rendererAccelerated(display);
}

} // namespace

bool displayHasAcceleratedGl() {
    static std::optional<bool> accelerated;
    Display* display = x11Display();
    if (display == nullptr)
        return false;
    if (!accelerated)
        accelerated = acceleratedGl(display);
    return *accelerated;
}
