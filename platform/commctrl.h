// The common controls the program uses: initialisation and the tooltip
// control, with the Windows structures, messages and flags. User-interface
// thread only.
#pragma once

#include "platform/messages.h"
#include "platform/types.h"

struct INITCOMMONCONTROLSEX {
    DWORD dwSize; // sizeof(INITCOMMONCONTROLSEX)
    DWORD dwICC;
};

constexpr DWORD ICC_LISTVIEW_CLASSES = 0x00000001;
constexpr DWORD ICC_TREEVIEW_CLASSES = 0x00000002;
constexpr DWORD ICC_BAR_CLASSES = 0x00000004;
constexpr DWORD ICC_TAB_CLASSES = 0x00000008;
constexpr DWORD ICC_UPDOWN_CLASS = 0x00000010;
constexpr DWORD ICC_PROGRESS_CLASS = 0x00000020;
constexpr DWORD ICC_HOTKEY_CLASS = 0x00000040;
constexpr DWORD ICC_ANIMATE_CLASS = 0x00000080;
constexpr DWORD ICC_WIN95_CLASSES = 0x000000FF;

// Registers the tooltip class (the only common control here). TRUE for a
// record of the right size, whatever classes it asks for; FALSE for null or
// a wrong size. Calling it again does no harm.
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init);

// The tooltip control. Create it with CreateWindowExW (WS_POPUP plus TTS_*
// styles, any size): it is a top-level, topmost, undecorated window that the
// window manager leaves alone, shown only while a tip is up. A tool is a
// window (TTF_IDISHWND: uId is its handle) or a rectangle of hwnd's client
// area. With TTF_SUBCLASS the control watches the tool window's mouse
// messages itself: after the pointer rests on a tool for the initial delay
// (500 ms) the tip shows the tool's text near the pointer, in the default GUI
// font on the info-background colour; it goes when the pointer leaves the
// tool, on a click, or when the tool is destroyed, hidden or disabled.
constexpr const WCHAR* TOOLTIPS_CLASSW = u"tooltips_class32";

constexpr LONG TTS_ALWAYSTIP = 0x01;
constexpr LONG TTS_NOPREFIX = 0x02;

constexpr UINT TTF_IDISHWND = 0x0001;
constexpr UINT TTF_CENTERTIP = 0x0002;
constexpr UINT TTF_SUBCLASS = 0x0010;
constexpr UINT TTF_TRANSPARENT = 0x0100;

// A tool, in the Windows field order.
struct TOOLINFOW {
    UINT cbSize;
    UINT uFlags;
    HWND hwnd;    // the window that holds the tool
    UINT_PTR uId; // the tool's window with TTF_IDISHWND, else an id of the caller's
    RECT rect;    // the tool's area in hwnd's client coordinates, without TTF_IDISHWND
    HINSTANCE hinst;
    LPWSTR lpszText; // copied when the tool is added
    LPARAM lParam;
    void* lpReserved;
};
// cbSize is sizeof(TOOLINFOW), or this, the record's size on 32-bit Windows,
// taken as an older version of the same record (every field is read). The
// control ignores a message whose record has any other size: nothing is
// added, deleted or changed, and TTM_ADDTOOLW returns FALSE.
constexpr UINT kToolInfoSize32 = 48;

// Messages to the tooltip control. Each takes a TOOLINFOW* in lParam where
// it names a tool; tools are told apart by hwnd and uId.
constexpr UINT TTM_ACTIVATE = WM_USER + 1;        // wParam FALSE: no tips until TRUE
constexpr UINT TTM_SETDELAYTIME = WM_USER + 3;    // wParam TTDT_*, LOWORD(lParam) milliseconds
constexpr UINT TTM_GETTOOLCOUNT = WM_USER + 13;   // the number of tools
constexpr UINT TTM_SETMAXTIPWIDTH = WM_USER + 24; // lParam pixels (-1: none); returns the old
constexpr UINT TTM_GETMAXTIPWIDTH = WM_USER + 25;
constexpr UINT TTM_POP = WM_USER + 28; // hides the tip
constexpr UINT TTM_ADDTOOLW =
    WM_USER + 50; // TRUE when added (a tool of the same identity is replaced)
constexpr UINT TTM_DELTOOLW = WM_USER + 51;
constexpr UINT TTM_UPDATETIPTEXTW = WM_USER + 57;

constexpr WPARAM TTDT_AUTOMATIC = 0;
constexpr WPARAM TTDT_INITIAL = 3;
