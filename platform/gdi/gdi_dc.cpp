// Device contexts: window and memory device contexts, object selection,
// colours and modes, rectangle fills and bit-block copies.
#include "platform/core/X11Connection.h"
#include "platform/gdi/DeviceContext.h"

#include <cairo-xlib.h>

namespace {

// Windows' default system colours, for brushes given as a colour index + 1.
COLORREF systemColor(int index) {
    // Maps a system colour index to a fixed colour. FillRect passes the brush value minus one, so
    // brush 6 (COLOR_WINDOW + 1) reaches case 5 and fills white, and any index not listed gets the
    // light face grey.
    switch (index) {
    case 1:  // COLOR_BACKGROUND
    case 7:  // COLOR_MENUTEXT
    case 8:  // COLOR_WINDOWTEXT
    case 18: // COLOR_BTNTEXT
        return RGB(0, 0, 0);
    case 5:  // COLOR_WINDOW
    case 20: // COLOR_BTNHIGHLIGHT
        return RGB(255, 255, 255);
    case 16: // COLOR_BTNSHADOW
    case 17: // COLOR_GRAYTEXT
        return RGB(160, 160, 160);
    default: // COLOR_BTNFACE, COLOR_MENU and the rest of the face colours
        return RGB(240, 240, 240);
    }
}

// Moves one selection count from the object leaving the slot to the one entering it, which is what
// DeleteObject checks before deleting. Null on either side is skipped, and selecting the same
// object again leaves its count unchanged.
template <typename T>
void replaceSelection(T*& slot, T* object) {
    if (slot != nullptr)
        slot->selections--;
    slot = object;
    if (slot != nullptr)
        slot->selections++;
}

// Gives the bitmap that was selected, or null when refused. Window device contexts draw to their
// window and take no bitmap, and selecting the current bitmap again just returns it.
HGDIOBJ selectBitmap(HDC__& dc, GdiBitmap* bitmap) {
    if (dc.isWindow)
        return nullptr;
    if (bitmap == dc.bitmap)
        return bitmap;
    // Stock bitmaps are exempt because every new memory device context already holds one.
    if (bitmap->selections.load() > 0 && !bitmap->stock)
        return nullptr; // a bitmap is in one device context at a time
    GdiBitmap* previous = dc.bitmap;
    replaceSelection(dc.bitmap, bitmap);
    return previous;
}

// The casts are needed because T cannot be deduced from a bare nullptr. Runs just before a device
// context is deleted, so the objects it held become deletable.
void releaseSelections(HDC__& dc) {
    replaceSelection(dc.bitmap, static_cast<GdiBitmap*>(nullptr));
    replaceSelection(dc.brush, static_cast<GdiBrush*>(nullptr));
    replaceSelection(dc.font, static_cast<GdiFont*>(nullptr));
}

// Every device context starts with the white stock brush and the system stock font. The font slot
// stays null if that stock font could not be made, and the text code allows for that.
HDC__* makeDc() {
    auto* dc = new HDC__;
    replaceSelection(dc->brush, stockBrush(WHITE_BRUSH));
    replaceSelection(dc->font, stockFont(SYSTEM_FONT));
    return dc;
}

// A copy of the part of the surface that a copy within one surface reads.
cairo_surface_t* snapshot(cairo_surface_t* surface, int x, int y, int width, int height) {
    // Painting with SOURCE at offset (-x, -y) puts pixel (x, y) of the original at (0, 0) of the
    // copy.
    cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(copy);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, surface, -x, -y);
    cairo_paint(cr);
    cairo_destroy(cr);
    return copy;
}

} // namespace

// Refuses null and any pointer not in the registry, so a deleted or foreign handle is never
// dereferenced.
HDC__* liveDc(HDC dc) {
    return dc != nullptr && isLiveGdiHandle(dc) ? dc : nullptr;
}

// cairo finishes its pending drawing to the surface first. For a window, XFlush then sends the
// queued requests without waiting for the server.
void finishDrawing(HDC__& dc) {
    cairo_surface_flush(dc.target());
    if (dc.isWindow)
        XFlush(cairo_xlib_surface_get_display(dc.windowSurface));
}

// Scales each 0–255 channel to cairo's 0–1 range, e.g. RGB(255, 128, 0) gives 1.0, about 0.502 and
// 0.
void setSourceColor(cairo_t* cr, COLORREF color) {
    cairo_set_source_rgb(cr, GetRValue(color) / 255.0, GetGValue(color) / 255.0,
                         GetBValue(color) / 255.0);
}

HDC GetDC(HWND window) {
    Display* display = x11Display();
    if (display == nullptr)
        return nullptr;
    // A null window means the default root window.
    const Window xid = window != nullptr ? xidFromHwnd(window) : DefaultRootWindow(display);
    XWindowAttributes attributes{};
    // Fails for a window the server does not know. The attributes also supply the visual and the
    // size the surface is made with.
    if (XGetWindowAttributes(display, xid, &attributes) == 0)
        return nullptr;
    HDC__* dc = makeDc();
    dc->isWindow = true;
    dc->window = xid;
    dc->windowSurface = cairo_xlib_surface_create(display, xid, attributes.visual, attributes.width,
                                                  attributes.height);
    registerGdiHandle(dc);
    return dc;
}

// Only window device contexts are released here. A memory device context gives 0 and goes through
// DeleteDC.
int ReleaseDC(HWND, HDC handle) {
    HDC__* dc = liveDc(handle);
    if (dc == nullptr || !dc->isWindow)
        return 0;
    // Unregistering first stops other calls from resolving the handle while it is torn down.
    unregisterGdiHandle(dc);
    // The display is read while the surface still exists.
    Display* display = cairo_xlib_surface_get_display(dc->windowSurface);
    cairo_surface_finish(dc->windowSurface);
    cairo_surface_destroy(dc->windowSurface);
    // Finishing pushes the surface's last drawing out, and XSync waits until the server has
    // handled it.
    XSync(display, False);
    releaseSelections(*dc);
    delete dc;
    return 1;
}

// The argument is ignored. The one-pixel stock bitmap gives target() a surface from the start.
HDC CreateCompatibleDC(HDC) {
    HDC__* dc = makeDc();
    replaceSelection(dc->bitmap, stockBitmap());
    registerGdiHandle(dc);
    return dc;
}

// Window device contexts are refused and must go through ReleaseDC.
BOOL DeleteDC(HDC handle) {
    HDC__* dc = liveDc(handle);
    if (dc == nullptr || dc->isWindow)
        return FALSE;
    unregisterGdiHandle(dc);
    releaseSelections(*dc);
    delete dc;
    return TRUE;
}

HGDIOBJ SelectObject(HDC handle, HGDIOBJ object) {
    HDC__* dc = liveDc(handle);
    if (dc == nullptr || object == nullptr || !isLiveGdiHandle(object))
        return nullptr;
    switch (object->kind) {
    case GdiKind::Bitmap:
        return selectBitmap(*dc, static_cast<GdiBitmap*>(object));
    case GdiKind::Brush: {
        GdiBrush* previous = dc->brush;
        replaceSelection(dc->brush, static_cast<GdiBrush*>(object));
        return previous;
    }
    case GdiKind::TypeFace: {
        GdiFont* previous = dc->font;
        replaceSelection(dc->font, static_cast<GdiFont*>(object));
        return previous;
    }
    }
    return nullptr;
}

int SetBkMode(HDC handle, int mode) {
    HDC__* dc = liveDc(handle);
    // An unknown mode gives 0 and leaves the mode unchanged.
    if (dc == nullptr || (mode != TRANSPARENT && mode != OPAQUE))
        return 0;
    const int previous = dc->bkMode;
    dc->bkMode = mode;
    return previous;
}

namespace {

// Sets one of the device context's colours (the high byte dropped) and gives
// the one it had; CLR_INVALID for a dead device context.
COLORREF replaceColor(HDC handle, COLORREF HDC__::*slot, COLORREF color) {
    HDC__* dc = liveDc(handle);
    if (dc == nullptr)
        return CLR_INVALID;
    const COLORREF previous = dc->*slot;
    // E.g. 0x01FF8000 is stored as 0x00FF8000.
    dc->*slot = color & 0x00FFFFFF;
    return previous;
}

} // namespace

COLORREF SetBkColor(HDC handle, COLORREF color) {
    return replaceColor(handle, &HDC__::bkColor, color);
}

COLORREF SetTextColor(HDC handle, COLORREF color) {
    return replaceColor(handle, &HDC__::textColor, color);
}

// Takes either a live brush or a system colour index plus one, in 1..31. The registry is checked
// before the value is read as a brush, so such small integers are never dereferenced.
int FillRect(HDC handle, const RECT* rect, HBRUSH brush) {
    HDC__* dc = liveDc(handle);
    const auto index = reinterpret_cast<ULONG_PTR>(brush);
    GdiBrush* object = liveObject<GdiBrush>(brush, GdiKind::Brush);
    if (dc == nullptr || rect == nullptr || (object == nullptr && (index < 1 || index > 31)))
        return 0;
    // A hollow brush or an empty or inverted rectangle succeeds without drawing.
    if ((object != nullptr && object->hollow) || rect->right <= rect->left ||
        rect->bottom <= rect->top)
        return 1;
    // The program may have written the bits directly.
    cairo_surface_mark_dirty(dc->target());
    cairo_t* cr = cairo_create(dc->target());
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    setSourceColor(cr,
                   object != nullptr ? object->color : systemColor(static_cast<int>(index) - 1));
    // Width and height are computed in double, so far-apart coordinates cannot overflow int.
    cairo_rectangle(cr, rect->left, rect->top, static_cast<double>(rect->right) - rect->left,
                    static_cast<double>(rect->bottom) - rect->top);
    cairo_fill(cr);
    cairo_destroy(cr);
    finishDrawing(*dc);
    return 1;
}

BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
            int sourceY, DWORD operation) {
    HDC__* to = liveDc(destination);
    HDC__* from = liveDc(source);
    // Only SRCCOPY is done, and anything else gives FALSE.
    if (to == nullptr || from == nullptr || operation != SRCCOPY || width < 0 || height < 0)
        return FALSE;
    if (width == 0 || height == 0)
        return TRUE;
    cairo_surface_t* pixels = from->target();
    cairo_surface_mark_dirty(pixels); // the program may have written the bits
    cairo_surface_t* copy = nullptr;
    // When both contexts share one surface, the source block is copied aside first. An overlapping
    // copy then reads the original pixels, not ones it has just written, and it reads them from
    // the copy's origin.
    if (pixels == to->target()) {
        copy = snapshot(pixels, sourceX, sourceY, width, height);
        pixels = copy;
        sourceX = sourceY = 0;
    }
    cairo_surface_mark_dirty(to->target());
    cairo_t* cr = cairo_create(to->target());
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    // Offsetting by (x - sourceX, y - sourceY) puts source pixel (sourceX, sourceY) at (x, y). For
    // example, copying from (10, 5) to (0, 0) shifts by (-10, -5).
    cairo_set_source_surface(cr, pixels, static_cast<double>(x) - sourceX,
                             static_cast<double>(y) - sourceY);
    cairo_rectangle(cr, x, y, width, height);
    cairo_fill(cr);
    cairo_destroy(cr);
    if (copy != nullptr)
        cairo_surface_destroy(copy);
    finishDrawing(*to);
    return TRUE;
}
