#include "platform/core/Cursor.h"
#include "platform/core/Focus.h"
#include "platform/core/InterProcess.h"
#include "platform/core/Mouse.h"
#include "platform/core/Timers.h"
#include "platform/core/WindowTable.h"
#include "platform/core/X11Connection.h"
#include "platform/input.h"
#include "platform/window_state/WindowStateHooks.h"

#include <algorithm>

namespace {

constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 480;

struct Geometry {
    int x, y, width, height;
};

Geometry creationGeometry(int x, int y, int width, int height, bool child) {
    Geometry g{x, y, width, height};
    if (x == CW_USEDEFAULT)
        g.x = g.y = 0;
    if (width == CW_USEDEFAULT) {
        g.width = child ? 0 : kDefaultWidth;
        g.height = child ? 0 : kDefaultHeight;
    }
    // X11 has no empty windows: 0 x 0 becomes 1 x 1 until the first move.
    g.width = std::max(g.width, 1);
    g.height = std::max(g.height, 1);
    return g;
}

Window createXWindow(Display* display, Window parent, const Geometry& g) {
    XSetWindowAttributes attributes{};
    attributes.event_mask = kWindowEventMask;
    attributes.background_pixmap = None;
    return XCreateWindow(display, parent, g.x, g.y, static_cast<unsigned>(g.width),
                         static_cast<unsigned>(g.height), 0, CopyFromParent, InputOutput,
                         CopyFromParent, CWEventMask | CWBackPixmap, &attributes);
}

WindowRecord* makeRecord(Window xid, const WindowClass* windowClass, const CREATESTRUCTW& cs,
                         HMENU menu) {
    WindowRecord* record = addWindowRecord(hwndFromXid(xid));
    record->windowClass = windowClass;
    record->procedure = windowClass->info.lpfnWndProc;
    record->style = cs.style;
    record->exStyle = static_cast<LONG>(cs.dwExStyle);
    record->parent = cs.hwndParent;
    record->instance = cs.hInstance;
    record->id = (cs.style & WS_CHILD) != 0 ? reinterpret_cast<LONG_PTR>(menu) : 0;
    record->cursor = windowClass->info.hCursor;
    if (cs.lpszName != nullptr && !IS_INTRESOURCE(cs.lpszName))
        record->text = cs.lpszName;
    if (WindowRecord* parent = findWindow(cs.hwndParent); parent && (cs.style & WS_CHILD))
        parent->children.push_back(record->handle);
    return record;
}

bool runCreationMessages(HWND window, CREATESTRUCTW& cs) {
    const LPARAM lParam = reinterpret_cast<LPARAM>(&cs);
    if (callWindowProcedure(window, WM_NCCREATE, 0, lParam) == FALSE)
        return false;
    return findWindow(window) != nullptr && callWindowProcedure(window, WM_CREATE, 0, lParam) != -1;
}

void sendDestroy(HWND window) {
    WindowRecord* record = findWindow(window);
    if (record == nullptr)
        return;
    callWindowProcedure(window, WM_DESTROY, 0, 0);
    record = findWindow(window);
    const std::vector<HWND> children = record ? record->children : std::vector<HWND>{};
    for (HWND child : children)
        sendDestroy(child);
}

void sendNcDestroy(HWND window) {
    WindowRecord* record = findWindow(window);
    if (record == nullptr)
        return;
    const std::vector<HWND> children = record->children;
    for (HWND child : children)
        sendNcDestroy(child);
    callWindowProcedure(window, WM_NCDESTROY, 0, 0);
    killWindowTimers(window);
    forgetPointerWindow(window);
    removeWindowRecord(window);
}

void markDestroying(HWND window) {
    WindowRecord* record = findWindow(window);
    if (record == nullptr)
        return;
    record->destroying = true;
    windowDestroying(window);
    focusLostWith(window);
    captureLostWith(window);
    for (HWND child : record->children)
        markDestroying(child);
}

void destroyOwnedWindows(HWND owner) {
    for (HWND window : allWindows()) {
        const WindowRecord* record = findWindow(window);
        if (record && (record->style & WS_CHILD) == 0 && record->parent == owner)
            DestroyWindow(window);
    }
}

void unlinkFromParent(HWND window) {
    const WindowRecord* record = findWindow(window);
    if (record == nullptr || (record->style & WS_CHILD) == 0)
        return;
    if (WindowRecord* parent = findWindow(record->parent))
        std::erase(parent->children, window);
}

// xWindowLive is false when the server has already destroyed the X window.
BOOL destroyWindowTree(HWND window, bool xWindowLive) {
    WindowRecord* record = findWindow(window);
    if (record == nullptr)
        return FALSE;
    if (record->destroying)
        return TRUE;
    destroyOwnedWindows(window);
    markDestroying(window);
    sendDestroy(window);
    if (Display* display = x11Display(); display != nullptr && xWindowLive)
        XDestroyWindow(display, xidFromHwnd(window));
    unlinkFromParent(window);
    sendNcDestroy(window);
    return TRUE;
}

bool xWindowExists(Display* display, HWND window) {
    XWindowAttributes attributes;
    return x11Succeeds(display,
                       [&] { XGetWindowAttributes(display, xidFromHwnd(window), &attributes); });
}

// Destroying an X window destroys its children first, so their reports come
// first: the destruction starts from the outermost of our windows gone.
HWND outermostGoneWindow(Display* display, HWND window) {
    for (const WindowRecord* r = findWindow(window); r != nullptr && (r->style & WS_CHILD) != 0;
         r = findWindow(window)) {
        if (findWindow(r->parent) == nullptr || xWindowExists(display, r->parent))
            break;
        window = r->parent;
    }
    return window;
}

} // namespace

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x,
                     int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param) {
    const WindowClass* windowClass = findClass(className);
    Display* display = x11Display();
    const bool child = (style & WS_CHILD) != 0;
    if (windowClass == nullptr || display == nullptr || (child && findWindow(parent) == nullptr))
        return nullptr;
    const Geometry g = creationGeometry(x, y, width, height, child);
    const Window xid =
        createXWindow(display, child ? xidFromHwnd(parent) : DefaultRootWindow(display), g);
    // The window manager's hints (WM_PROTOCOLS among them) come with
    // windowCreated.
    if (!child)
        markWindowForInterProcess(display, xid);
    CREATESTRUCTW cs{param,      instance,  menu,
                     parent,     g.height,  g.width,
                     g.y,        g.x,       static_cast<LONG>(style),
                     windowName, className, exStyle};
    WindowRecord* record = makeRecord(xid, windowClass, cs, menu);
    const HWND window = record->handle;
    windowCreated(window);
    if (!child)
        applyTitle(window, record->text);
    applyWindowCursor(window);
    if (!runCreationMessages(window, cs)) {
        DestroyWindow(window);
        return nullptr;
    }
    if (findWindow(window) && (findWindow(window)->style & WS_VISIBLE) != 0) {
        if (!child)
            windowMapping(window);
        XMapWindow(display, xid);
    }
    return findWindow(window) ? window : nullptr;
}

BOOL DestroyWindow(HWND window) {
    return destroyWindowTree(window, true);
}

void windowDestroyedOnServer(HWND window) {
    const WindowRecord* record = findWindow(window);
    Display* display = currentX11Display();
    if (record == nullptr || record->destroying || display == nullptr)
        return;
    destroyWindowTree(outermostGoneWindow(display, window), false);
}

BOOL IsWindow(HWND window) {
    if (window == nullptr)
        return FALSE;
    if (findWindow(window) != nullptr)
        return TRUE;
    Display* display = x11Display();
    if (display == nullptr || xidFromHwnd(window) > 0xFFFFFFFFUL)
        return FALSE;
    XWindowAttributes attributes;
    return x11Succeeds(display,
                       [&] { XGetWindowAttributes(display, xidFromHwnd(window), &attributes); })
               ? TRUE
               : FALSE;
}

HWND GetParent(HWND window) {
    const WindowRecord* record = findWindow(window);
    return record == nullptr ? nullptr : record->parent;
}

HWND GetDesktopWindow() {
    Display* display = x11Display();
    return display == nullptr ? nullptr : hwndFromXid(DefaultRootWindow(display));
}

HWND GetDlgItem(HWND parent, int id) {
    const WindowRecord* record = findWindow(parent);
    if (record == nullptr)
        return nullptr;
    for (HWND child : record->children)
        if (const WindowRecord* c = findWindow(child); c && c->id == id)
            return child;
    return nullptr;
}

int GetDlgCtrlID(HWND window) {
    const WindowRecord* record = findWindow(window);
    return record == nullptr ? 0 : static_cast<int>(record->id);
}

BOOL IsChild(HWND parent, HWND window) {
    for (const WindowRecord* r = findWindow(window); r && (r->style & WS_CHILD);
         r = findWindow(r->parent))
        if (r->parent == parent)
            return TRUE;
    return FALSE;
}

BOOL IsWindowVisible(HWND window) {
    const WindowRecord* record = findWindow(window);
    if (record == nullptr)
        return FALSE;
    for (; record != nullptr; record = findWindow(record->parent)) {
        if ((record->style & WS_VISIBLE) == 0)
            return FALSE;
        if ((record->style & WS_CHILD) == 0)
            return TRUE;
    }
    return TRUE;
}

BOOL EnableWindow(HWND window, BOOL enable) {
    WindowRecord* record = findWindow(window);
    if (record == nullptr)
        return FALSE;
    const BOOL wasDisabled = (record->style & WS_DISABLED) != 0 ? TRUE : FALSE;
    if ((enable != FALSE) == (wasDisabled == FALSE))
        return wasDisabled;
    record->style = enable ? (record->style & ~WS_DISABLED) : (record->style | WS_DISABLED);
    if (!enable)
        focusLostWith(window);
    callWindowProcedure(window, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND window) {
    const WindowRecord* record = findWindow(window);
    return record != nullptr && (record->style & WS_DISABLED) == 0 ? TRUE : FALSE;
}

LRESULT callWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const WindowRecord* record = findWindow(window);
    if (record == nullptr || record->procedure == nullptr)
        return 0;
    return record->procedure(window, message, wParam, lParam);
}

LRESULT CallWindowProcW(WNDPROC procedure, HWND window, UINT message, WPARAM wParam,
                        LPARAM lParam) {
    return procedure == nullptr ? 0 : procedure(window, message, wParam, lParam);
}
