// The screen as the program sees it: the primary screen's size, the work
// area, and the non-client metrics with the message font.
#include "platform/gdi.h"
#include "platform/window_state.h"
#include "platform/window_state/WindowState.h"

#include <X11/Xatom.h>
#include <X11/extensions/Xrandr.h>
#include <algorithm>

namespace wstate {
namespace {

// Fallback when RandR is absent or lists no lit output: the default X screen's full size at the
// origin.
RECT wholeScreen(Display* display) {
    const int screen = DefaultScreen(display);
    return {0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)};
}

// The rectangle of an output's CRTC; false when the output shows nothing.
bool outputRect(Display* display, XRRScreenResources* resources, RROutput output, RECT* rect) {
    XRROutputInfo* info = XRRGetOutputInfo(display, resources, output);
    if (info == nullptr)
        return false;
    bool found = false;
    // Only a connected output driving a CRTC of nonzero size counts. Both info structures are
    // freed on every path, and rect is written only when found is true.
    if (info->connection == RR_Connected && info->crtc != 0) {
        XRRCrtcInfo* crtc = XRRGetCrtcInfo(display, resources, info->crtc);
        if (crtc != nullptr && crtc->width > 0 && crtc->height > 0) {
            *rect = {crtc->x, crtc->y, crtc->x + static_cast<LONG>(crtc->width),
                     crtc->y + static_cast<LONG>(crtc->height)};
            found = true;
        }
        if (crtc != nullptr)
            XRRFreeCrtcInfo(crtc);
    }
    XRRFreeOutputInfo(info);
    return found;
}

// Counts outputs that actually show something, and never reports fewer than one. Without RandR, or
// when nothing is lit, the answer is 1.
int monitorCount(Display* display) {
    int event = 0;
    int error = 0;
    if (!XRRQueryExtension(display, &event, &error))
        return 1;
    XRRScreenResources* resources =
        XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display));
    if (resources == nullptr)
        return 1;
    int count = 0;
    RECT ignored{};
    for (int i = 0; i < resources->noutput; ++i)
        count += outputRect(display, resources, resources->outputs[i], &ignored) ? 1 : 0;
    XRRFreeScreenResources(resources);
    return std::max(count, 1);
}

} // namespace

RECT primaryScreenRect(Display* display) {
    int event = 0;
    int error = 0;
    if (!XRRQueryExtension(display, &event, &error))
        return wholeScreen(display);
    const Window root = DefaultRootWindow(display);
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, root);
    if (resources == nullptr)
        return wholeScreen(display);
    // Starts as the whole screen, and outputRect writes rect only on success, so the whole screen
    // is what comes back when no output is found.
    RECT rect = wholeScreen(display);
    // Without a primary output marked, the first lit one stands in for it.
    const RROutput primary = XRRGetOutputPrimary(display, root);
    // The marked primary output is tried first. The loop then stops at the first lit output in
    // RandR's order.
    bool found = primary != 0 && outputRect(display, resources, primary, &rect);
    for (int i = 0; !found && i < resources->noutput; ++i)
        found = outputRect(display, resources, resources->outputs[i], &rect);
    XRRFreeScreenResources(resources);
    return rect;
}

// _NET_WORKAREA holds four cardinals (x, y, width, height) for each desktop. This picks the
// current desktop's entry and clips it to the primary screen. With primary {0,0,1920,1080} and
// area 0,32,3840,2096, the result is {0,32,1920,1080}.
RECT workArea(Display* display) {
    const RECT primary = primaryScreenRect(display);
    if (!windowManagerRunning(display))
        return primary;
    const Window root = DefaultRootWindow(display);
    const auto areas = cardinals(display, root, atom("_NET_WORKAREA"), XA_CARDINAL);
    const auto desktop = cardinals(display, root, atom("_NET_CURRENT_DESKTOP"), XA_CARDINAL);
    // A missing _NET_CURRENT_DESKTOP counts as desktop 0.
    const std::size_t index = desktop.empty() ? 0 : static_cast<std::size_t>(desktop[0]);
    // Desktop 2 needs at least 12 values; a shorter property falls back to the primary screen.
    if (areas.size() < 4 * (index + 1))
        return primary;
    const long* area = &areas[4 * index];
    const RECT clipped{std::max<LONG>(primary.left, static_cast<LONG>(area[0])),
                       std::max<LONG>(primary.top, static_cast<LONG>(area[1])),
                       std::min<LONG>(primary.right, static_cast<LONG>(area[0] + area[2])),
                       std::min<LONG>(primary.bottom, static_cast<LONG>(area[1] + area[3]))};
    // An empty intersection, such as a work area lying entirely on another monitor, also falls
    // back to the primary screen.
    if (clipped.right <= clipped.left || clipped.bottom <= clipped.top)
        return primary;
    return clipped;
}

} // namespace wstate

using namespace wstate;

int GetSystemMetrics(int index) {
    Display* display = x11Display();
    if (display == nullptr)
        return 0;
    switch (index) {
    case SM_CXSCREEN: {
        const RECT screen = primaryScreenRect(display);
        return screen.right - screen.left;
    }
    case SM_CYSCREEN: {
        const RECT screen = primaryScreenRect(display);
        return screen.bottom - screen.top;
    }
    // Both full-screen metrics here are the work area's size rather than the screen size minus a
    // caption.
    case SM_CXFULLSCREEN: {
        const RECT area = workArea(display);
        return area.right - area.left;
    }
    case SM_CYFULLSCREEN: {
        const RECT area = workArea(display);
        return area.bottom - area.top;
    }
    // A fixed double-click rectangle of 4 pixels in each direction.
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
        return 4;
    case SM_CMONITORS:
        return monitorCount(display);
    // Any metric not listed here reads as 0, the same as when there is no display.
    default:
        return 0;
    }
}

namespace {

// The two accepted struct sizes: the full layout, and the older one without the trailing
// padded-border int.
constexpr UINT kMetricsSize = sizeof(NONCLIENTMETRICSW);
constexpr UINT kMetricsSizeWithoutPadding = kMetricsSize - sizeof(int);

// cbSize must equal uiParam and be one of the two sizes. Only size bytes are copied, so a caller
// with the shorter struct is never written past its end.
BOOL fillNonClientMetrics(UINT size, NONCLIENTMETRICSW* metrics) {
    if (metrics == nullptr || metrics->cbSize != size ||
        (size != kMetricsSize && size != kMetricsSizeWithoutPadding))
        return FALSE;
    NONCLIENTMETRICSW filled{};
    filled.cbSize = size;
    filled.iBorderWidth = 1;
    filled.iScrollWidth = 17;
    filled.iScrollHeight = 17;
    filled.iCaptionWidth = 22;
    filled.iCaptionHeight = 22;
    filled.iSmCaptionWidth = 22;
    filled.iSmCaptionHeight = 22;
    filled.iMenuWidth = 19;
    filled.iMenuHeight = 19;
    const LOGFONTW font = defaultGuiLogFont();
    filled.lfCaptionFont = filled.lfSmCaptionFont = filled.lfMenuFont = font;
    filled.lfStatusFont = filled.lfMessageFont = font;
    // The older, shorter layout ends before the padded border.
    std::copy_n(reinterpret_cast<const BYTE*>(&filled), size, reinterpret_cast<BYTE*>(metrics));
    return TRUE;
}

} // namespace

// A null pvParam fails for every action. Only the work area needs a display, and other actions
// return FALSE.
BOOL SystemParametersInfoW(UINT action, UINT uiParam, void* pvParam, UINT) {
    Display* display = x11Display();
    if (pvParam == nullptr)
        return FALSE;
    if (action == SPI_GETWORKAREA) {
        if (display == nullptr)
            return FALSE;
        *static_cast<RECT*>(pvParam) = workArea(display);
        return TRUE;
    }
    if (action == SPI_GETNONCLIENTMETRICS)
        return fillNonClientMetrics(uiParam, static_cast<NONCLIENTMETRICSW*>(pvParam));
    return FALSE;
}
