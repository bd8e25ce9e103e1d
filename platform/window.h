// Window classes and windows. A window handle is the X11 window id, so it
// addresses the same window from another process on the display. Everything
// here runs on the user-interface thread unless stated otherwise.
#pragma once

#include "platform/messages.h"
#include "platform/types.h"

// Window styles.
constexpr LONG WS_OVERLAPPED = 0x00000000L;
constexpr LONG WS_TABSTOP = 0x00010000L;
constexpr LONG WS_MAXIMIZEBOX = 0x00010000L;
constexpr LONG WS_GROUP = 0x00020000L;
constexpr LONG WS_MINIMIZEBOX = 0x00020000L;
constexpr LONG WS_THICKFRAME = 0x00040000L;
constexpr LONG WS_SIZEBOX = WS_THICKFRAME;
constexpr LONG WS_SYSMENU = 0x00080000L;
constexpr LONG WS_HSCROLL = 0x00100000L;
constexpr LONG WS_VSCROLL = 0x00200000L;
constexpr LONG WS_DLGFRAME = 0x00400000L;
constexpr LONG WS_BORDER = 0x00800000L;
constexpr LONG WS_CAPTION = 0x00C00000L; // WS_BORDER | WS_DLGFRAME
constexpr LONG WS_MAXIMIZE = 0x01000000L;
constexpr LONG WS_CLIPCHILDREN = 0x02000000L;
constexpr LONG WS_CLIPSIBLINGS = 0x04000000L;
constexpr LONG WS_DISABLED = 0x08000000L;
constexpr LONG WS_VISIBLE = 0x10000000L;
constexpr LONG WS_MINIMIZE = 0x20000000L;
constexpr LONG WS_CHILD = 0x40000000L;
constexpr LONG WS_POPUP = static_cast<LONG>(0x80000000UL);
constexpr LONG WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr LONG WS_POPUPWINDOW = WS_POPUP | WS_BORDER | WS_SYSMENU;
constexpr LONG WS_CHILDWINDOW = WS_CHILD;

// Extended window styles.
constexpr LONG WS_EX_DLGMODALFRAME = 0x00000001L;
constexpr LONG WS_EX_NOPARENTNOTIFY = 0x00000004L;
constexpr LONG WS_EX_TOPMOST = 0x00000008L;
constexpr LONG WS_EX_ACCEPTFILES = 0x00000010L;
constexpr LONG WS_EX_TRANSPARENT = 0x00000020L;
constexpr LONG WS_EX_TOOLWINDOW = 0x00000080L;
constexpr LONG WS_EX_WINDOWEDGE = 0x00000100L;
constexpr LONG WS_EX_CLIENTEDGE = 0x00000200L;
constexpr LONG WS_EX_CONTEXTHELP = 0x00000400L;
constexpr LONG WS_EX_CONTROLPARENT = 0x00010000L;
constexpr LONG WS_EX_STATICEDGE = 0x00020000L;
constexpr LONG WS_EX_APPWINDOW = 0x00040000L;
constexpr LONG WS_EX_LAYERED = 0x00080000L;
constexpr LONG WS_EX_COMPOSITED = 0x02000000L;
constexpr LONG WS_EX_NOACTIVATE = 0x08000000L;

// Class styles.
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008;
constexpr UINT CS_OWNDC = 0x0020;
constexpr UINT CS_PARENTDC = 0x0080;
constexpr UINT CS_SAVEBITS = 0x0800;
constexpr UINT CS_GLOBALCLASS = 0x4000;

// The system colour indices; a class brush may be (HBRUSH)(COLOR_* + 1).
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_BTNFACE = 15;

// CreateWindowExW's default position or size.
constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000U);

// Indices for GetWindowLongPtrW / SetWindowLongPtrW.
constexpr int GWLP_WNDPROC = -4;
constexpr int GWLP_HINSTANCE = -6;
constexpr int GWLP_HWNDPARENT = -8;
constexpr int GWLP_ID = -12;
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;
constexpr int GWLP_USERDATA = -21;
constexpr int GWL_WNDPROC = GWLP_WNDPROC;
constexpr int GWL_ID = GWLP_ID;
constexpr int GWL_USERDATA = GWLP_USERDATA;
// Dialog window slots, as on 64-bit Windows.
constexpr int DWLP_MSGRESULT = 0;
constexpr int DWLP_DLGPROC = static_cast<int>(sizeof(LRESULT));
constexpr int DWLP_USER = DWLP_DLGPROC + static_cast<int>(sizeof(DLGPROC));

// The class record, with the Windows field order.
struct WNDCLASSEXW {
    UINT cbSize; // sizeof(WNDCLASSEXW)
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCWSTR lpszMenuName;
    LPCWSTR lpszClassName;
    HICON hIconSm;
};

// What WM_NCCREATE and WM_CREATE carry in lParam.
struct CREATESTRUCTW {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCWSTR lpszName;
    LPCWSTR lpszClass;
    DWORD dwExStyle;
};

// Registers a class under its name (ASCII case is ignored, as on Windows).
// Returns a non-zero atom, or 0 when the record is incomplete or a class of
// that name is already registered by the program. The name, procedure and
// the other fields are copied.
WORD RegisterClassExW(const WNDCLASSEXW* windowClass);
BOOL UnregisterClassW(LPCWSTR className, HINSTANCE instance);
// Fills the record of a registered class, the program's or a built-in one
// ("STATIC", "BUTTON", ...). The instance is not used to tell classes apart.
// lpszClassName points at the caller's name.
BOOL GetClassInfoExW(HINSTANCE instance, LPCWSTR className, WNDCLASSEXW* windowClass);

// Creates a real X11 window. WS_CHILD windows sit inside their parent's X
// window; other windows are top-level and take the parent as their owner.
// Sends WM_NCCREATE and WM_CREATE (CREATESTRUCTW in lParam); FALSE from the
// first or -1 from the second destroys the window and returns null. Null for
// an unknown class, a child without a live parent, or no display. hMenu is the
// control id for child windows.
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x,
                     int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param);
inline HWND CreateWindowW(LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                          int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                          LPVOID param) {
    return CreateWindowExW(0, className, windowName, style, x, y, width, height, parent, menu,
                           instance, param);
}

// Destroys the window, its owned windows and its children: WM_DESTROY goes to
// the window and then down to its children; WM_NCDESTROY comes last, children
// before parents. Afterwards the handle is no longer a window. FALSE for a
// handle that is not one of the program's windows.
BOOL DestroyWindow(HWND window);

// True for the program's windows and for live windows of other X clients on
// the display; false for null, destroyed and never-existing ids.
BOOL IsWindow(HWND window);
// The parent of a child window, the owner of a top-level window, or null.
HWND GetParent(HWND window);
HWND GetDesktopWindow();
// The child window with the given id, or null.
HWND GetDlgItem(HWND parent, int id);
int GetDlgCtrlID(HWND window);
// WS_VISIBLE on the window and on all its ancestors.
BOOL IsWindowVisible(HWND window);
// A disabled window gets no keyboard or mouse input. Sends WM_ENABLE when the
// state changes. Returns whether the window was disabled before.
BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsWindowEnabled(HWND window);
BOOL IsChild(HWND parent, HWND window);

// Keyboard focus: keys go to the focus window. WM_KILLFOCUS and WM_SETFOCUS
// are sent on a change. Returns the previous focus window.
HWND SetFocus(HWND window);
HWND GetFocus();

// Window slots. Style changes of top-level windows reach the window manager.
// Unknown index or window: 0.
LONG_PTR GetWindowLongPtrW(HWND window, int index);
LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value);
inline LONG GetWindowLongW(HWND window, int index) {
    return static_cast<LONG>(GetWindowLongPtrW(window, index));
}
inline LONG SetWindowLongW(HWND window, int index, LONG value) {
    return static_cast<LONG>(SetWindowLongPtrW(window, index, value));
}
// Calls a window procedure, as subclassing procedures do to reach the old one.
LRESULT CallWindowProcW(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Window text, through WM_SETTEXT / WM_GETTEXT. A top-level window's text is
// its title. GetWindowTextW copies at most maxCount - 1 characters and a
// terminator, and returns the count copied.
BOOL SetWindowTextW(HWND window, LPCWSTR text);
int GetWindowTextW(HWND window, LPWSTR buffer, int maxCount);
int GetWindowTextLengthW(HWND window);
BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text);
