/*
 * Keeps one bounding rectangle of what needs repainting per window, with a sticky erase flag.
 * Exposures and InvalidateRect grow that rectangle. takePaintMessage produces a WM_PAINT for the
 * first invalid, visible window in parents-first order and leaves the state as it is, so the same
 * message keeps coming until BeginPaint or ValidateRect clears it. BeginPaint hands the rectangle
 * to the caller, clears it, and then sends WM_ERASEBKGND when an erase was asked for.
 */
#include "platform/paint.h"

#include "platform/core/Paint.h"
#include "platform/core/WindowTable.h"
#include "platform/core/X11Connection.h"
#include "platform/gdi.h"
#include "platform/kernel.h"

#include <algorithm>

namespace {

// The client rectangle is the X window's size at origin 0,0. It is empty when there is no display
// or the request fails, and addInvalid then ignores it.
RECT clientRect(HWND window) {
    Display* display = x11Display();
    Window root;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    if (display == nullptr || !x11Succeeds(display, [&] {
            XGetGeometry(display, xidFromHwnd(window), &root, &x, &y, &width, &height, &border,
                         &depth);
        }))
        return RECT{};
    return RECT{0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};
}

// Example: {0,0,10,10} with {20,5,30,15} gives {0,0,30,15}, which also covers the gap between the
// two.
RECT unite(const RECT& a, const RECT& b) {
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

bool isEmpty(const RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

// Empty rectangles change nothing, not even the erase flag. Once set, erase stays set until
// BeginPaint or ValidateRect clears it.
void addInvalid(WindowRecord* record, const RECT& rect, bool erase) {
    if (isEmpty(rect))
        return;
    record->invalidRect = record->invalid ? unite(record->invalidRect, rect) : rect;
    record->invalid = true;
    record->erase = record->erase || erase;
}

} // namespace

void invalidateFromExpose(HWND window, const RECT& rect) {
    if (WindowRecord* record = findWindow(window))
        addInvalid(record, rect, true);
}

bool takePaintMessage(HWND window, MSG* message) {
    // allWindows lists parents before children, so a parent is painted ahead of its children.
    // Hidden windows keep their invalid state for when they are shown.
    for (HWND candidate : allWindows()) {
        const WindowRecord* record = findWindow(candidate);
        if (record == nullptr || !record->invalid || (window != nullptr && candidate != window) ||
            !IsWindowVisible(candidate))
            continue;
        *message = MSG{candidate, WM_PAINT, 0, 0, GetTickCount(), {}};
        return true;
    }
    return false;
}

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
    WindowRecord* record = findWindow(window);
    if (record == nullptr)
        return FALSE;
    // A null rect invalidates the whole client area.
    addInvalid(record, rect != nullptr ? *rect : clientRect(window), erase != FALSE);
    return TRUE;
}

BOOL ValidateRect(HWND window, const RECT* rect) {
    WindowRecord* record = findWindow(window);
    if (record == nullptr)
        return FALSE;
    // A bounding box cannot lose a part: only covering it all validates.
    const RECT& r = record->invalidRect;
    if (rect == nullptr || (rect->left <= r.left && rect->top <= r.top && rect->right >= r.right &&
                            rect->bottom >= r.bottom)) {
        record->invalid = false;
        record->erase = false;
    }
    return TRUE;
}

// The erase argument is ignored. The rectangle is set to empty when nothing is invalid.
BOOL GetUpdateRect(HWND window, RECT* rect, BOOL) {
    const WindowRecord* record = findWindow(window);
    const bool invalid = record != nullptr && record->invalid;
    if (rect != nullptr)
        *rect = invalid ? record->invalidRect : RECT{};
    return invalid ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND window) {
    const WindowRecord* record = findWindow(window);
    if (record == nullptr)
        return FALSE;
    // Sends WM_PAINT straight to the procedure, bypassing the queue, and only when something is
    // invalid and the window is visible.
    if (record->invalid && IsWindowVisible(window))
        SendMessageW(window, WM_PAINT, 0, 0);
    return TRUE;
}

HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
    WindowRecord* record = findWindow(window);
    if (paint == nullptr)
        return nullptr;
    *paint = PAINTSTRUCT{};
    if (record == nullptr)
        return nullptr;
    // The state is read and cleared before WM_ERASEBKGND is sent, so invalidation done during the
    // erase is kept for a later paint.
    const bool erase = record->erase;
    paint->rcPaint = record->invalid ? record->invalidRect : RECT{};
    record->invalid = false;
    record->erase = false;
    paint->hdc = GetDC(window);
    if (erase && paint->hdc != nullptr)
        paint->fErase =
            SendMessageW(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(paint->hdc), 0) == 0
                ? TRUE
                : FALSE;
    return paint->hdc;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT* paint) {
    if (paint == nullptr || paint->hdc == nullptr)
        return FALSE;
    ReleaseDC(window, paint->hdc);
    return TRUE;
}
