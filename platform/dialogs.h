// Dialogs from templates (RT_DIALOG resources, see resources.h): modeless
// dialogs, modal dialog boxes and the dialog manager's keyboard handling.
// User-interface thread only.
#pragma once

#include "platform/window.h"

// Dialog results and the standard command ids.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Dialog styles (template style bits).
constexpr LONG DS_ABSALIGN = 0x0001L;
constexpr LONG DS_SYSMODAL = 0x0002L;
constexpr LONG DS_3DLOOK = 0x0004L;
constexpr LONG DS_FIXEDSYS = 0x0008L;
constexpr LONG DS_NOFAILCREATE = 0x0010L;
constexpr LONG DS_LOCALEDIT = 0x0020L;
constexpr LONG DS_SETFONT = 0x0040L;
constexpr LONG DS_MODALFRAME = 0x0080L;
constexpr LONG DS_NOIDLEMSG = 0x0100L;
constexpr LONG DS_SETFOREGROUND = 0x0200L;
constexpr LONG DS_CONTROL = 0x0400L;
constexpr LONG DS_CENTER = 0x0800L;
constexpr LONG DS_CENTERMOUSE = 0x1000L;
constexpr LONG DS_CONTEXTHELP = 0x2000L;
constexpr LONG DS_SHELLFONT = DS_SETFONT | DS_FIXEDSYS;

// The default push button of a dialog.
constexpr UINT DM_GETDEFID = WM_USER + 0;
constexpr UINT DM_SETDEFID = WM_USER + 1;
constexpr WORD DC_HASDEFID = 0x534B; // high word of DM_GETDEFID's answer

// The class of dialog windows.
inline constexpr LPCWSTR WC_DIALOG = u"#32770";

// Builds the dialog of the RT_DIALOG template: a "#32770" window with the
// template's style (WS_VISIBLE left for last), title and extended style, its
// size converted from dialog units with the template's font (DS_SETFONT;
// else the default GUI font), and every control as a child window with its
// class, text, id and style, each sent WM_SETFONT with the dialog's font.
// Then the dialog procedure gets WM_INITDIALOG (wParam: the first WS_TABSTOP
// control, else the first control; lParam: initParam), and the dialog shows
// only if the template has WS_VISIBLE. WS_CHILD dialogs sit in the parent's
// client area at the template's position; popup dialogs are owned by the
// parent's top-level window, centred on it with DS_CENTER, else placed
// relative to its client area. Null for a missing template, a control whose
// class is unknown, a WS_CHILD dialog without a live parent, or no display.
HWND CreateDialogParamW(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC dialogProc,
                        LPARAM initParam);
inline HWND CreateDialogW(HINSTANCE instance, LPCWSTR templateName, HWND parent,
                          DLGPROC dialogProc) {
    return CreateDialogParamW(instance, templateName, parent, dialogProc, 0);
}

// Runs the dialog modally: builds it as CreateDialogParamW does, disables the
// owner (the parent's top-level window), shows the dialog and runs a nested
// loop (timers and painting go on) with the dialog manager's keys until
// EndDialog is called or the dialog is destroyed. Then the owner is enabled
// and focused again, the dialog destroyed, and EndDialog's value returned (0
// when it was destroyed without EndDialog or the loop met WM_QUIT). -1 when
// the dialog cannot be built (missing template).
INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC dialogProc,
                        LPARAM initParam);

// Ends a modal dialog with the result (its loop ends once the current message
// is handled); hides a modeless one. FALSE for a window that is not a dialog.
BOOL EndDialog(HWND dialog, INT_PTR result);

// The dialog manager's keys, for a message meant for the dialog or one of its
// controls: Enter sends WM_COMMAND with the default push button's id (IDOK
// without one), Escape WM_COMMAND IDCANCEL, Tab and Shift+Tab move the focus
// between enabled visible WS_TABSTOP controls. Other messages for the dialog
// are translated and dispatched here. TRUE when the message was for the
// dialog (and so is handled), FALSE otherwise.
BOOL IsDialogMessageW(HWND dialog, MSG* message);

// Converts the rectangle from the dialog's units to pixels. FALSE for a
// window that is not a dialog.
BOOL MapDialogRect(HWND dialog, RECT* rect);

// The base units of the default GUI font: width in the low word, height in
// the high word.
LONG GetDialogBaseUnits();

// The next (or previous) enabled, visible WS_TABSTOP control after control,
// wrapping around; null when the dialog has none.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);

// The default handling of dialog windows, for messages the dialog procedure
// leaves (returns FALSE): WM_CLOSE becomes WM_COMMAND IDCANCEL, DM_GETDEFID
// names the default push button, WM_SETFONT / WM_GETFONT keep the font, the
// rest goes to DefWindowProcW.
LRESULT DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
