// The Open dialog: the desktop's file chooser (zenity), run as a child
// process. User-interface thread.
#pragma once

#include "platform/process.h"
#include "platform/types.h"

using LPOFNHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

// The Windows structure, field for field. The hook, template, custom filter
// and file title fields are accepted and not used.
struct OPENFILENAMEW {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCWSTR lpstrFilter; // "Name\0*.a;*.b\0...\0\0"
    LPWSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;
    LPWSTR lpstrFile; // in: ignored; out: the chosen path
    DWORD nMaxFile;   // characters in lpstrFile, terminator included
    LPWSTR lpstrFileTitle;
    DWORD nMaxFileTitle;
    LPCWSTR lpstrInitialDir;
    LPCWSTR lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;    // out: where the file name starts in lpstrFile
    WORD nFileExtension; // out: where its extension starts, 0 without one
    LPCWSTR lpstrDefExt;
    LPARAM lCustData;
    LPOFNHOOKPROC lpfnHook;
    LPCWSTR lpTemplateName;
    void* pvReserved;
    DWORD dwReserved;
    DWORD FlagsEx;
};

// Runs `zenity --file-selection` with the title and one --file-filter per
// filter pair ("Name | *.a *.b"), no shell involved, and waits for it with
// modalChildWait(). On a choice, writes the path (UTF-8 output converted with
// the round trip of text.h, the line feed dropped) into lpstrFile and returns
// TRUE. Returns FALSE, leaving lpstrFile as it was, on cancel, on a chooser
// that is missing or fails, when the path does not fit nMaxFile, or for a
// bad structure (null, a wrong lStructSize, no buffer), in which case no
// chooser runs. lStructSize is sizeof(OPENFILENAMEW), or kOpenFileNameSize32,
// taken as an older version of the same record (every field is read).
BOOL GetOpenFileNameW(OPENFILENAMEW* dialog);
// The record's size on 32-bit Windows.
constexpr DWORD kOpenFileNameSize32 = 88;

// As GetOpenFileNameW, waiting with the given function.
BOOL runOpenFileDialog(OPENFILENAMEW* dialog, const ChildWait& wait);
