// A memory device context holding a 32-bit DIB section, for tests that read
// back the pixels that drawing calls leave.
#pragma once

#include "platform/gdi.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <ostream>

// The pixel readers and writers address the DIB memory directly, while fill goes through the same
// GDI calls as the code under test. A test can therefore draw one way and check the other.
class DibCanvas {
public:
    // Top-down rows unless bottomUp.
    DibCanvas(int width, int height, bool bottomUp = false)
        : width_(width), height_(height), bottomUp_(bottomUp) {
        // Thirty-two bits per pixel with BI_RGB gives one uint32 per pixel and rows with no
        // padding, so address() can use width_ as the row stride. A negative biHeight asks for
        // top-down rows.
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = bottomUp ? height : -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        // Selecting the DIB section into a memory DC lets GDI calls draw into the same memory that
        // bits_ points at. previous_ keeps the DC's original bitmap so the destructor can put it
        // back.
        dc_ = CreateCompatibleDC(nullptr);
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
        previous_ = SelectObject(dc_, bitmap_);
    }
    // The original bitmap goes back into the DC before the DIB section is deleted, because
    // DeleteObject refuses a bitmap that is still selected (the SelectObject tests check this).
    ~DibCanvas() {
        SelectObject(dc_, previous_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    // Copies are forbidden because each copy's destructor would release the same DC and bitmap.
    DibCanvas(const DibCanvas&) = delete;
    DibCanvas& operator=(const DibCanvas&) = delete;

    HDC dc() const { return dc_; }
    HBITMAP bitmap() const { return bitmap_; }
    std::uint32_t* bits() const { return static_cast<std::uint32_t*>(bits_); }

    // The pixel at (x, y), y counted from the top, as 0x00RRGGBB.
    std::uint32_t pixel(int x, int y) const { return *address(x, y) & 0x00FFFFFF; }
    // Writes the full 32-bit value unmasked, whereas pixel() drops the top byte when reading.
    void setPixel(int x, int y, std::uint32_t rgb) { *address(x, y) = rgb; }

    void fill(COLORREF color) { fill(RECT{0, 0, width_, height_}, color); }
    void fill(const RECT& rect, COLORREF color) {
        HBRUSH brush = CreateSolidBrush(color);
        FillRect(dc_, &rect, brush);
        DeleteObject(brush);
    }

    // The smallest rectangle holding every pixel that differs from rgb; empty
    // (all zero) when there is none.
    RECT boundsOfPixelsOtherThan(std::uint32_t rgb) const {
        // The bounds start inverted, so the first differing pixel sets all four edges, and right
        // stays 0 only if nothing differs. For a single differing pixel at (2, 1) the result is
        // {2, 1, 3, 2}.
        RECT bounds{width_, height_, 0, 0};
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                if (pixel(x, y) != rgb) {
                    bounds.left = std::min<LONG>(bounds.left, x);
                    bounds.top = std::min<LONG>(bounds.top, y);
                    bounds.right = std::max<LONG>(bounds.right, x + 1);
                    bounds.bottom = std::max<LONG>(bounds.bottom, y + 1);
                }
        return bounds.right == 0 ? RECT{0, 0, 0, 0} : bounds;
    }

    int countPixelsOtherThan(std::uint32_t rgb) const {
        int count = 0;
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                count += pixel(x, y) != rgb;
        return count;
    }

private:
    // Turns a y counted from the top into a memory row. With bottom-up rows and height 3, y = 0
    // maps to row 2, so the top row is last in memory.
    std::uint32_t* address(int x, int y) const {
        const int row = bottomUp_ ? height_ - 1 - y : y;
        return bits() + static_cast<size_t>(row) * width_ + x;
    }

    int width_;
    int height_;
    bool bottomUp_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    void* bits_ = nullptr;
};

// These let EXPECT_EQ compare RECT values and print them when a check fails.
inline bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

inline std::ostream& operator<<(std::ostream& out, const RECT& r) {
    return out << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}
