// System cursors as X font cursors, SetCursor and the ShowCursor counter.
#include "platform/core/Cursor.h"

#include "platform/core/WindowTable.h"
#include "platform/core/X11Connection.h"
#include "platform/input.h"

#include <X11/cursorfont.h>
#include <set>

// A cursor handle points at one of these.
struct HICON__ {
    WORD resource;
    unsigned shape; // X cursor font glyph
    Cursor xCursor = None;
};

namespace {

HICON__ systemCursors[] = {
    {32512, XC_left_ptr}, {32513, XC_xterm},    {32514, XC_watch}, {32515, XC_crosshair},
    {32646, XC_fleur},    {32648, XC_X_cursor}, {32649, XC_hand2},
};

int displayCount = 0;
HCURSOR currentCursor = nullptr;
HWND pointerWindow = nullptr;
std::set<Window> hiddenForeign; // other clients' windows given the blank cursor
Cursor blank = None;            // made on first use on each connection

bool cursorHidden() {
    return displayCount < 0;
}

Cursor xCursorOf(Display* display, HCURSOR cursor) {
    if (cursor->xCursor == None)
        cursor->xCursor = XCreateFontCursor(display, cursor->shape);
    return cursor->xCursor;
}

Cursor blankCursor(Display* display) {
    if (blank == None) {
        const char bits[1] = {0};
        Pixmap pixmap = XCreateBitmapFromData(display, DefaultRootWindow(display), bits, 1, 1);
        XColor black{};
        blank = XCreatePixmapCursor(display, pixmap, pixmap, &black, &black, 0, 0);
        XFreePixmap(display, pixmap);
    }
    return blank;
}

void defineCursor(Display* display, Window window, HCURSOR cursor) {
    if (cursorHidden() || cursor == nullptr)
        XDefineCursor(display, window, blankCursor(display));
    else
        XDefineCursor(display, window, xCursorOf(display, cursor));
}

// Other clients' windows anywhere below ours (libvlc's video output).
void collectForeign(Display* display, Window window, std::set<Window>& out) {
    for (Window child : queryTree(display, window).children) {
        if (findWindow(hwndFromXid(child)) == nullptr)
            out.insert(child);
        collectForeign(display, child, out);
    }
}

void applyToForeignWindows(Display* display) {
    std::set<Window> foreign;
    x11Succeeds(display, [&] {
        for (HWND window : allWindows())
            collectForeign(display, xidFromHwnd(window), foreign);
        for (Window window : hiddenForeign)
            XUndefineCursor(display, window);
        if (cursorHidden())
            for (Window window : foreign)
                XDefineCursor(display, window, blankCursor(display));
    });
    hiddenForeign = cursorHidden() ? foreign : std::set<Window>{};
}

} // namespace

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name) {
    if (instance != nullptr || !IS_INTRESOURCE(name))
        return nullptr;
    const WORD id = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name));
    for (HICON__& cursor : systemCursors)
        if (cursor.resource == id)
            return &cursor;
    return nullptr;
}

void prepareCursors(Display* display) {
    for (HICON__& cursor : systemCursors)
        cursor.xCursor = None;
    blank = None;
    hiddenForeign.clear();
    xCursorOf(display, &systemCursors[0]);
}

void applyWindowCursor(HWND window) {
    Display* display = x11Display();
    const WindowRecord* record = findWindow(window);
    if (display != nullptr && record != nullptr)
        defineCursor(display, xidFromHwnd(window), record->cursor);
}

HCURSOR SetCursor(HCURSOR cursor) {
    const HCURSOR previous = currentCursor;
    currentCursor = cursor;
    const HWND capture = GetCapture();
    WindowRecord* record = findWindow(capture != nullptr ? capture : pointerWindow);
    if (record != nullptr && record->cursor != cursor) {
        record->cursor = cursor;
        applyWindowCursor(record->handle);
    }
    return previous;
}

HCURSOR GetCursor() {
    return currentCursor;
}

int ShowCursor(BOOL show) {
    const bool wasHidden = cursorHidden();
    displayCount += show ? 1 : -1;
    Display* display = x11Display();
    if (display == nullptr || wasHidden == cursorHidden())
        return displayCount;
    for (HWND window : allWindows())
        applyWindowCursor(window);
    applyToForeignWindows(display);
    XFlush(display);
    return displayCount;
}

void noteForeignChild(Window child) {
    Display* display = x11Display();
    if (display == nullptr || !cursorHidden() || findWindow(hwndFromXid(child)) != nullptr)
        return;
    x11Succeeds(display, [&] { XDefineCursor(display, child, blankCursor(display)); });
    hiddenForeign.insert(child);
}

void notePointerWindow(HWND window) {
    pointerWindow = window;
}

void forgetPointerWindow(HWND window) {
    if (pointerWindow == window)
        pointerWindow = nullptr;
}
