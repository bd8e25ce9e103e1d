// The message-box icons, drawn in pixels: the drawing area has no curves.
#include "platform/messagebox.h"
#include "platform/modal/Modal.h"

#include <algorithm>
#include <cmath>

namespace {

// Pixel coordinates run from 0 to kMessageBoxIconSize, so this is the middle of the square.
constexpr double kCentre = kMessageBoxIconSize / 2.0;

DWORD bgra(COLORREF color) {
    // Opaque alpha in the top byte, then red, green and blue: the 0xAARRGGBB pixel layout of a
    // 32-bit DIB.
    return 0xFF000000U | (static_cast<DWORD>(GetRValue(color)) << 16) |
           (static_cast<DWORD>(GetGValue(color)) << 8) | GetBValue(color);
}

// Coverage 0..1 of a shape edge at signed distance d (negative inside).
double coverage(double distance) {
    // Antialiasing spans one pixel: distance -0.5 gives full coverage, 0.5 gives none, and a pixel
    // centred on the edge gets 0.5.
    return std::clamp(0.5 - distance, 0.0, 1.0);
}

COLORREF mix(COLORREF under, COLORREF over, double amount) {
    const auto channel = [&](BYTE a, BYTE b) {
        // amount 0 keeps under and 1 gives over; each channel is rounded to nearest.
        return static_cast<BYTE>(std::lround(a + (b - a) * amount));
    };
    return RGB(channel(GetRValue(under), GetRValue(over)),
               channel(GetGValue(under), GetGValue(over)),
               channel(GetBValue(under), GetBValue(over)));
}

double discDistance(double x, double y) {
    // A circle of radius kCentre - 1, which leaves a one-pixel border round the disc.
    return std::hypot(x - kCentre, y - kCentre) - (kCentre - 1.0);
}

// Distance to the white cross of the error icon: two bars of half-width 2
// and half-length 8 through the centre.
double crossDistance(double x, double y) {
    // Rotates by 45 degrees so each bar lies along an axis. A bar's distance is the larger of its
    // two overruns, and taking the minimum joins the two bars.
    const double u = (x - kCentre + y - kCentre) / std::sqrt(2.0);
    const double v = (x - kCentre - (y - kCentre)) / std::sqrt(2.0);
    const auto bar = [](double along, double across) {
        return std::max(std::abs(across) - 2.0, std::abs(along) - 8.0);
    };
    return std::min(bar(u, v), bar(v, u));
}

double triangleDistance(double x, double y) {
    // Apex at the top centre, base along the bottom; three half-planes.
    const double left = ((x - kCentre) * 30.0 + (y - 1.0) * 15.0) / std::hypot(30.0, 15.0);
    const double right = (-(x - kCentre) * 30.0 + (y - 1.0) * 15.0) / std::hypot(30.0, 15.0);
    return std::max({-left, -right, y - 31.0});
}

double barDistance(double x, double y, double top, double bottom) {
    // A bar 3 pixels wide, centred horizontally and running from top to bottom.
    return std::max(std::abs(x - kCentre) - 1.5, std::max(top - y, y - bottom));
}

COLORREF iconPixel(UINT icon, COLORREF background, double x, double y) {
    if (icon == MB_ICONHAND) {
        const COLORREF disc = mix(background, RGB(210, 32, 32), coverage(discDistance(x, y)));
        return mix(disc, RGB(255, 255, 255), coverage(crossDistance(x, y)));
    }
    if (icon == MB_ICONWARNING) {
        const COLORREF shape = mix(background, RGB(240, 190, 20), coverage(triangleDistance(x, y)));
        const double mark = std::min(barDistance(x, y, 10, 21), barDistance(x, y, 24, 27));
        return mix(shape, RGB(0, 0, 0), coverage(mark));
    }
    // Any other icon is drawn as the blue one here; drawMessageBoxIcon lets through only these
    // three values.
    const COLORREF disc = mix(background, RGB(30, 100, 200), coverage(discDistance(x, y)));
    const double mark = std::min(barDistance(x, y, 13, 25), barDistance(x, y, 7, 10));
    return mix(disc, RGB(255, 255, 255), coverage(mark));
}

} // namespace

bool drawMessageBoxIcon(UINT iconFlags, COLORREF background, DWORD* pixels) {
    const UINT icon = iconFlags & MB_ICONMASK;
    // Returns false, leaving pixels untouched, for a null buffer or any icon other than hand,
    // warning or information.
    if (pixels == nullptr ||
        (icon != MB_ICONHAND && icon != MB_ICONWARNING && icon != MB_ICONINFORMATION))
        return false;
    for (int row = 0; row < kMessageBoxIconSize; ++row)
        for (int column = 0; column < kMessageBoxIconSize; ++column)
            pixels[row * kMessageBoxIconSize + column] =
                bgra(iconPixel(icon, background, column + 0.5, row + 0.5));
    return true;
}
