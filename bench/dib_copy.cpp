// Copying the control bar's back-buffer strip to its window.
//
// Run on an X server of its own:
//   . scripts/xvfb.sh && start_xvfb && build/<dir>/bench/bench_dib_copy
// Prints the median time of BitBlt from a 1920 x 36 bottom-up DIB section to a
// window (target: under 1 ms) and the median of a bare XPutImage of the same
// pixels as the reference, each followed by a round trip to the server so the
// server's work is counted, and their ratio.
#include "platform/core/X11Connection.h"
#include "platform/gdi.h"

#include <X11/Xutil.h>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 36;
constexpr int kRounds = 300;

template <typename Copy>
double medianMilliseconds(Display* display, Copy copy) {
    std::vector<double> times;
    for (int round = 0; round < kRounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        copy(round);
        XSync(display, False);
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        times.push_back(took.count());
    }
    std::nth_element(times.begin(), times.begin() + kRounds / 2, times.end());
    return times[kRounds / 2];
}

HBITMAP makeStrip(HDC dc, void** bits) {
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), kWidth, kHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    HBITMAP strip = CreateDIBSection(dc, &info, DIB_RGB_COLORS, bits, nullptr, 0);
    if (strip != nullptr)
        for (int i = 0; i < kWidth * kHeight; ++i)
            static_cast<std::uint32_t*>(*bits)[i] = static_cast<std::uint32_t>(i * 2654435761u);
    return strip;
}

} // namespace

int main() {
    Display* display = x11Display();
    if (display == nullptr) {
        std::fprintf(stderr, "dib_copy: no X display\n");
        return 1;
    }
    const int screen = DefaultScreen(display);
    const Window window =
        XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, kWidth, kHeight, 0, 0, 0);
    XMapWindow(display, window);
    XSync(display, False);

    HDC memory = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    HBITMAP strip = makeStrip(memory, &bits);
    HGDIOBJ previous = SelectObject(memory, strip);
    HDC target = GetDC(hwndFromXid(window));
    if (strip == nullptr || target == nullptr) {
        std::fprintf(stderr, "dib_copy: could not make the strip or the window DC\n");
        return 1;
    }

    const double bitBlt = medianMilliseconds(display, [&](int round) {
        static_cast<std::uint32_t*>(bits)[0] = static_cast<std::uint32_t>(round);
        BitBlt(target, 0, 0, kWidth, kHeight, memory, 0, 0, SRCCOPY);
    });

    // The reference: the same pixels, already in the server's row order.
    std::vector<char> rows(static_cast<size_t>(kWidth) * kHeight * 4);
    XImage* image = XCreateImage(display, DefaultVisual(display, screen),
                                 static_cast<unsigned>(DefaultDepth(display, screen)), ZPixmap, 0,
                                 rows.data(), kWidth, kHeight, 32, kWidth * 4);
    GC gc = XCreateGC(display, window, 0, nullptr);
    const double putImage = medianMilliseconds(display, [&](int round) {
        rows[0] = static_cast<char>(round);
        XPutImage(display, window, gc, image, 0, 0, 0, 0, kWidth, kHeight);
    });

    std::printf("BitBlt 1920 x 36 DIB to window: median %.3f ms (target < 1 ms)\n", bitBlt);
    std::printf("XPutImage reference:            median %.3f ms\n", putImage);
    std::printf("ratio BitBlt / XPutImage:       %.2f\n", bitBlt / putImage);

    image->data = nullptr; // owned by rows
    XDestroyImage(image);
    XFreeGC(display, gc);
    ReleaseDC(hwndFromXid(window), target);
    SelectObject(memory, previous);
    DeleteObject(strip);
    DeleteDC(memory);
    XDestroyWindow(display, window);
    return 0;
}
