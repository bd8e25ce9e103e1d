// The built-in controls: "STATIC" (text and frames) and "BUTTON" (push and
// owner-drawn buttons), with the Windows styles, notifications and
// structures. Both classes exist from the first class lookup; GetClassInfoExW
// copies them (the "HYPERLINK" class is a static with another cursor).
// Controls are child windows; they run on the user-interface thread.
#pragma once

#include "platform/messages.h"
#include "platform/types.h"

// Static styles. The low five bits pick the kind; the rest are flags.
constexpr LONG SS_LEFT = 0x00000000L;
constexpr LONG SS_CENTER = 0x00000001L;
constexpr LONG SS_RIGHT = 0x00000002L;
constexpr LONG SS_BLACKRECT = 0x00000004L;
constexpr LONG SS_GRAYRECT = 0x00000005L;
constexpr LONG SS_WHITERECT = 0x00000006L;
constexpr LONG SS_BLACKFRAME = 0x00000007L;
constexpr LONG SS_GRAYFRAME = 0x00000008L;
constexpr LONG SS_WHITEFRAME = 0x00000009L;
constexpr LONG SS_LEFTNOWORDWRAP = 0x0000000CL;
constexpr LONG SS_TYPEMASK = 0x0000001FL;
constexpr LONG SS_NOPREFIX = 0x00000080L;
constexpr LONG SS_NOTIFY = 0x00000100L;
constexpr LONG SS_CENTERIMAGE = 0x00000200L;

// Static notifications, in the high word of WM_COMMAND's wParam.
constexpr WORD STN_CLICKED = 0;

// Button styles. The low four bits pick the kind.
constexpr LONG BS_PUSHBUTTON = 0x00000000L;
constexpr LONG BS_DEFPUSHBUTTON = 0x00000001L;
constexpr LONG BS_OWNERDRAW = 0x0000000BL;
constexpr LONG BS_TYPEMASK = 0x0000000FL;

// Button notifications, in the high word of WM_COMMAND's wParam.
constexpr WORD BN_CLICKED = 0;

// Button messages.
constexpr UINT BM_GETSTATE = 0x00F2;
constexpr UINT BM_SETSTYLE = 0x00F4;
constexpr UINT BM_CLICK = 0x00F5;
// BM_GETSTATE bits.
constexpr LRESULT BST_PUSHED = 0x0004;
constexpr LRESULT BST_FOCUS = 0x0008;

// WM_CTLCOLORSTATIC: before painting, a static sends it to its parent with
// its device context in wParam and its handle in lParam. The parent may set
// the text colour, background colour and background mode on that context and
// returns the brush for the background: the null brush (NULL_BRUSH) leaves
// the parent's own drawing showing through. 0 gives the default colouring,
// which DefWindowProcW also gives: black text on the button-face colour.

// WM_DRAWITEM: an owner-drawn button sends it to its parent on every paint
// and state change, with the control id in wParam and a DRAWITEMSTRUCT in
// lParam that lives for the call. The parent draws into hDC within rcItem.
constexpr UINT ODT_BUTTON = 4;
// itemAction: what changed.
constexpr UINT ODA_DRAWENTIRE = 0x0001;
constexpr UINT ODA_SELECT = 0x0002;
constexpr UINT ODA_FOCUS = 0x0004;
// itemState: the state after the change.
constexpr UINT ODS_SELECTED = 0x0001;
constexpr UINT ODS_DISABLED = 0x0004;
constexpr UINT ODS_FOCUS = 0x0010;

struct DRAWITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemAction;
    UINT itemState;
    HWND hwndItem;
    HDC hDC;
    RECT rcItem;
    ULONG_PTR itemData;
};
