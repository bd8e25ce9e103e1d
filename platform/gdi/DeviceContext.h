// What lies behind the GDI handles: device contexts drawing through cairo and
// the objects selected into them. Internal to platform/.
#pragma once

#include "platform/gdi.h"

#include <atomic>
#include <cairo.h>

// TypeFace rather than Font: Xlib names a type Font.
enum class GdiKind { Bitmap, Brush, TypeFace };

struct HGDIOBJ__ {
    explicit HGDIOBJ__(GdiKind k) : kind(k) {}
    virtual ~HGDIOBJ__() = default;
    HGDIOBJ__(const HGDIOBJ__&) = delete;
    HGDIOBJ__& operator=(const HGDIOBJ__&) = delete;

    const GdiKind kind;
    bool stock = false;
    std::atomic<int> selections{0}; // device contexts holding it
};

struct GdiBitmap : HGDIOBJ__ {
    GdiBitmap() : HGDIOBJ__(GdiKind::Bitmap) {}
    ~GdiBitmap() override;

    int width = 0;
    int height = 0;
    bool topDown = true;
    unsigned char* bits = nullptr;      // as the program sees them
    cairo_surface_t* surface = nullptr; // over the same bits, top row first
};

struct GdiBrush : HGDIOBJ__ {
    GdiBrush() : HGDIOBJ__(GdiKind::Brush) {}
    COLORREF color = 0;
    bool hollow = false;
};

struct GdiFont : HGDIOBJ__ {
    GdiFont() : HGDIOBJ__(GdiKind::TypeFace) {}
    ~GdiFont() override;

    LOGFONTW logFont{};
    cairo_font_face_t* face = nullptr;
    double size = 0; // em size in pixels
};

struct HDC__ {
    bool isWindow = false;
    unsigned long window = 0;                 // window device contexts
    cairo_surface_t* windowSurface = nullptr; // window device contexts
    GdiBitmap* bitmap = nullptr;              // memory device contexts
    GdiBrush* brush = nullptr;
    GdiFont* font = nullptr;
    int bkMode = OPAQUE;
    COLORREF bkColor = RGB(255, 255, 255);
    COLORREF textColor = RGB(0, 0, 0);

    cairo_surface_t* target() const { return isWindow ? windowSurface : bitmap->surface; }
};

// The set of live handles, so that a stale or foreign handle is refused
// instead of followed. Any thread.
void registerGdiHandle(const void* handle);
void unregisterGdiHandle(const void* handle);
bool isLiveGdiHandle(const void* handle);

// The live device context or object behind a handle, or null.
HDC__* liveDc(HDC dc);
template <typename T>
T* liveObject(HGDIOBJ object, GdiKind kind) {
    if (object == nullptr || !isLiveGdiHandle(object) || object->kind != kind)
        return nullptr;
    return static_cast<T*>(object);
}

// The stock objects a new device context starts with.
GdiBitmap* stockBitmap();
GdiBrush* stockBrush(int index);
// Null for an index that names no stock font. Each is made once, on first
// use, by whichever thread asks first.
GdiFont* stockFont(int index);

// Makes the font's face current on the context at the font's size.
void applyFont(cairo_t* cr, const GdiFont& font);

// After drawing: makes the pixels visible (window device contexts reach the
// server at once).
void finishDrawing(HDC__& dc);

// Sets a cairo source colour from a COLORREF.
void setSourceColor(cairo_t* cr, COLORREF color);
