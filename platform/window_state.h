// Window state: showing, moving and sizing windows, z-order, maximised and
// minimised states and their placement, titles and icons, the foreground
// window, and the screen's metrics. Under a window manager (EWMH) the states
// go through it; without one the layer keeps them itself. Everything here runs
// on the user-interface thread.
#pragma once

#include "platform/types.h"

#include <string_view>

// ShowWindow commands, also WINDOWPLACEMENT::showCmd.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_NORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_MAXIMIZE = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;
constexpr int SW_SHOWDEFAULT = 10;

// WM_SIZE wParam.
constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM SIZE_MINIMIZED = 1;
constexpr WPARAM SIZE_MAXIMIZED = 2;

// SetWindowPos flags and insert-after handles.
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;
constexpr UINT SWP_NOOWNERZORDER = 0x0200;
inline const HWND HWND_TOP = nullptr;
inline const HWND HWND_BOTTOM = reinterpret_cast<HWND>(1);
inline const HWND HWND_TOPMOST = reinterpret_cast<HWND>(-1);
inline const HWND HWND_NOTOPMOST = reinterpret_cast<HWND>(-2);

// Shows, hides, minimises, maximises or restores the window (SW_*). Returns
// whether the window was visible (WS_VISIBLE) before; FALSE for a handle that
// is not a live window. Under a window manager it waits, boundedly, until the
// manager has carried the change out, so the geometry read afterwards is the
// new one. The window procedure of one of the program's windows receives
// WM_MOVE and WM_SIZE when its geometry or state changed.
BOOL ShowWindow(HWND window, int command);
// Maximised and minimised states; FALSE for a dead or null handle.
BOOL IsZoomed(HWND window);
BOOL IsIconic(HWND window);

// Moves and sizes the window: top-level windows in screen coordinates of
// their outer frame, child windows in their parent's client coordinates.
// Sizes below 1 pixel become 1. Returns FALSE for a dead or null handle.
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);

// The outer rectangle in screen coordinates, the window manager's frame
// (_NET_FRAME_EXTENTS) included. FALSE and an untouched rectangle for a dead
// or null handle.
BOOL GetWindowRect(HWND window, RECT* rect);
// The client rectangle: (0, 0, width, height).
BOOL GetClientRect(HWND window, RECT* rect);
BOOL ClientToScreen(HWND window, POINT* point);
BOOL ScreenToClient(HWND window, POINT* point);
// Converts points from one window's client coordinates to another's; a null
// window stands for the screen. Returns the offset packed as MAKELONG(dx, dy),
// or 0 when a handle is dead.
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);

// The placement of a window, 44 bytes as on Windows. Rectangles and points are
// in workspace coordinates (relative to the work area's top-left corner).
constexpr UINT WPF_SETMINPOSITION = 0x0001;
constexpr UINT WPF_RESTORETOMAXIMIZED = 0x0002;
struct WINDOWPLACEMENT {
    UINT length; // sizeof(WINDOWPLACEMENT)
    UINT flags;
    UINT showCmd; // SW_SHOWNORMAL, SW_SHOWMINIMIZED or SW_SHOWMAXIMIZED
    POINT ptMinPosition;
    POINT ptMaxPosition;
    RECT rcNormalPosition; // the restored rectangle, also while maximised or minimised
};
static_assert(sizeof(WINDOWPLACEMENT) == 44);

// Fills the placement of a live window; length is set to 44. rcNormalPosition
// is the restored rectangle even while the window is maximised or minimised.
BOOL GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement);
// Gives the window the restored rectangle and then the state of showCmd, as
// ShowWindow does (so a hidden window is shown). FALSE, and nothing changed,
// for a dead window, a length other than 44 or an inverted rectangle.
BOOL SetWindowPlacement(HWND window, const WINDOWPLACEMENT* placement);

// Makes the window the active one (_NET_ACTIVE_WINDOW under a window manager;
// raised and focused without one). FALSE for a dead or hidden window.
BOOL SetForegroundWindow(HWND window);
// The active top-level window, or null.
HWND GetForegroundWindow();

// Replaces the window's icon of this size with ARGB pixels (alpha in the top
// byte, not premultiplied), row by row; icons of other sizes stay, so a big and
// a small icon can both be set. FALSE for bad sizes, null pixels or a dead
// window.
BOOL setWindowIconPixels(HWND window, int width, int height, const DWORD* pixels);

// Sets the title of a top-level window (_NET_WM_NAME in UTF-8, lone surrogates
// as U+FFFD, and WM_NAME). Does nothing for dead windows.
void setWindowTitle(HWND window, std::u16string_view title);

// The name and class the desktop knows the program by: WM_CLASS of every
// top-level window made afterwards, so that the desktop groups its dialogs
// and message boxes with its main window. Call once at start, before the
// first window is made. Without the call, or for an empty or unusable part
// (longer than 255 characters, or a character that WM_CLASS's Latin-1 cannot
// carry), the program's file name is the name and, capitalised, the class.
// The RESOURCE_NAME environment variable, when usable, replaces the name as
// ICCCM has it; the class stays.
void setApplicationIdentity(std::u16string_view name, std::u16string_view className);

// Ends the launch that started the program (DESKTOP_STARTUP_ID) for a start
// that shows no window, such as one that handed its file to a running
// instance, so that the desktop's busy feedback stops at once. Does nothing
// without a launch id, or when a window of the program already ended it.
void endLaunchWithoutWindow();

// System metrics.
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXFULLSCREEN = 16;
constexpr int SM_CYFULLSCREEN = 17;
constexpr int SM_CXDOUBLECLK = 36;
constexpr int SM_CYDOUBLECLK = 37;
constexpr int SM_CMONITORS = 80;
// The primary screen's size (SM_CXSCREEN, SM_CYSCREEN: the primary XRandR
// output, else the whole X screen), the work area's size (SM_C?FULLSCREEN),
// the double-click rectangle, the monitor count. 0 for any other index or
// without a display.
int GetSystemMetrics(int index);

constexpr UINT SPI_GETNONCLIENTMETRICS = 0x0029;
constexpr UINT SPI_GETWORKAREA = 0x0030;

struct NONCLIENTMETRICSW {
    UINT cbSize;
    int iBorderWidth;
    int iScrollWidth;
    int iScrollHeight;
    int iCaptionWidth;
    int iCaptionHeight;
    LOGFONTW lfCaptionFont;
    int iSmCaptionWidth;
    int iSmCaptionHeight;
    LOGFONTW lfSmCaptionFont;
    int iMenuWidth;
    int iMenuHeight;
    LOGFONTW lfMenuFont;
    LOGFONTW lfStatusFont;
    LOGFONTW lfMessageFont;
    int iPaddedBorderWidth;
};
static_assert(sizeof(NONCLIENTMETRICSW) == 504);

// SPI_GETWORKAREA fills a RECT in screen coordinates: the window manager's
// _NET_WORKAREA on the primary screen, or the primary screen without one.
// SPI_GETNONCLIENTMETRICS fills a NONCLIENTMETRICSW whose cbSize (and
// uiParam) is 504, or 500 as before the padded border; the fonts are the
// default GUI font. FALSE for other actions, a null buffer or a wrong size.
BOOL SystemParametersInfoW(UINT action, UINT uiParam, void* pvParam, UINT winIni);

// Layered windows: the key colour and constant alpha are accepted for any
// window with WS_EX_LAYERED (FALSE otherwise). A top-level window's alpha
// reaches a compositing manager as its opacity; the key colour, and both on
// child windows, have no effect on X11.
constexpr DWORD LWA_COLORKEY = 0x00000001;
constexpr DWORD LWA_ALPHA = 0x00000002;
BOOL SetLayeredWindowAttributes(HWND window, COLORREF key, BYTE alpha, DWORD flags);
