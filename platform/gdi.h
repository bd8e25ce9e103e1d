// Drawing (GDI): device contexts on windows and in memory, 32-bit DIB
// sections, brushes, fonts, bit-block copies, rectangle fills, and text output
// and measurement, with the Windows names, constants and structure layouts.
//
// Every call accepts null or stale handles and then fails as described, never
// crashing. Objects and device contexts may be used from any thread, but one
// device context by one thread at a time (the caller's lock); objects that are
// only selected and read (brushes, fonts) may be shared between threads.
// Drawing on a window's device context reaches the window at once.
#pragma once

#include "platform/types.h"

// Stock objects (GetStockObject).
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int OEM_FIXED_FONT = 10;
constexpr int ANSI_FIXED_FONT = 11;
constexpr int ANSI_VAR_FONT = 12;
constexpr int SYSTEM_FONT = 13;
constexpr int DEVICE_DEFAULT_FONT = 14;
constexpr int SYSTEM_FIXED_FONT = 16;
constexpr int DEFAULT_GUI_FONT = 17;

// Background modes.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// Raster operations: only SRCCOPY is supported.
constexpr DWORD SRCCOPY = 0x00CC0020;

// Font weights.
constexpr LONG FW_DONTCARE = 0;
constexpr LONG FW_THIN = 100;
constexpr LONG FW_LIGHT = 300;
constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_MEDIUM = 500;
constexpr LONG FW_SEMIBOLD = 600;
constexpr LONG FW_BOLD = 700;
constexpr LONG FW_HEAVY = 900;

// DrawTextW formats.
constexpr UINT DT_TOP = 0x0000;
constexpr UINT DT_LEFT = 0x0000;
constexpr UINT DT_CENTER = 0x0001;
constexpr UINT DT_RIGHT = 0x0002;
constexpr UINT DT_VCENTER = 0x0004;
constexpr UINT DT_BOTTOM = 0x0008;
constexpr UINT DT_SINGLELINE = 0x0020;
constexpr UINT DT_NOCLIP = 0x0100;
constexpr UINT DT_CALCRECT = 0x0400;
constexpr UINT DT_NOPREFIX = 0x0800;

// Bitmaps.
constexpr DWORD BI_RGB = 0;
constexpr UINT DIB_RGB_COLORS = 0;

struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight; // positive: bottom-up rows; negative: top-down
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
};

// --- Device contexts ---

// A device context drawing on the window (its X11 window id), sized from the
// window; null window: the whole screen. Null for a window that does not
// exist or when there is no display. Release it with ReleaseDC.
HDC GetDC(HWND window);

// Frees a device context from GetDC. Returns 1, or 0 for a handle that is not
// one of GetDC's. Waits until the server has drawn what was drawn on it.
int ReleaseDC(HWND window, HDC dc);

// A memory device context holding a 1 x 1 bitmap until one is selected. Any
// device context or null may be passed. Free it with DeleteDC.
HDC CreateCompatibleDC(HDC dc);

// Frees a memory device context; what was selected into it is released (not
// deleted). FALSE for a handle that is not a memory device context.
BOOL DeleteDC(HDC dc);

// Selects a bitmap (memory device contexts only; a bitmap fits one device
// context at a time), brush or font, and returns the previously selected
// object of that kind; null on failure, with nothing changed.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);

// Each returns the previous value; CLR_INVALID, or 0 for SetBkMode, for a bad
// device context or mode. Defaults: OPAQUE, white background, black text.
int SetBkMode(HDC dc, int mode);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF SetTextColor(HDC dc, COLORREF color);

// --- Objects ---

// A stock object, never to be deleted (DeleteObject accepts and ignores it).
// Null for an index without an object.
HGDIOBJ GetStockObject(int index);

// Frees a bitmap, brush or font. FALSE, with nothing freed, for a bad handle
// or an object still selected into a device context. Stock objects: TRUE.
BOOL DeleteObject(HGDIOBJ object);

// Fills a BITMAP (bitmaps) or a LOGFONTW (fonts) and returns the bytes
// written; with a null buffer returns the size needed. 0 on failure or when
// the buffer is too small.
int GetObjectW(HGDIOBJ object, int size, LPVOID buffer);

// A 32-bit BI_RGB DIB section of biWidth x |biHeight|, all bits zero. *bits
// receives its pixels: rows of 4 bytes per pixel (blue, green, red, unused),
// bottom row first when biHeight is positive. The program may read and write
// them directly between drawing calls. The device context, usage, section and
// offset are ignored. Null (and *bits null) for any other format or a size
// beyond 32767.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset);

// A 32-bit top-down bitmap of the size, all black. Null for sizes below 1.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);

HBRUSH CreateSolidBrush(COLORREF color);

// A font from the description: the face through fontconfig (an unknown face
// falls back to the system's sans-serif font), lfHeight negative for the
// character height in pixels, positive for the cell height, 0 for the default
// size; lfWeight, lfItalic, lfUnderline and lfStrikeOut honoured. Null for a
// null description.
HFONT CreateFontIndirectW(const LOGFONTW* font);

// The font behind DEFAULT_GUI_FONT: "DejaVu Sans", lfHeight -11, FW_NORMAL.
// The system's message font reports the same. Any thread.
LOGFONTW defaultGuiLogFont();

// --- Drawing ---

// Copies the rectangle from source to destination. SRCCOPY only; FALSE for
// another operation, bad device contexts or a negative size.
BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
            int sourceY, DWORD operation);

// Fills [left, right) x [top, bottom) with the brush (a brush handle, or a
// system colour index + 1). Returns 1, or 0 for bad arguments.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);

// --- Text ---
// Text reaches the font renderer as valid UTF-8: a lone surrogate draws as
// U+FFFD. length -1 means a zero-terminated text.

// Draws the text into the rectangle with the selected font, text colour and
// background mode, clipped to the rectangle unless DT_NOCLIP. Without
// DT_SINGLELINE each line feed starts a new line; without DT_NOPREFIX "&x"
// draws x and "&&" draws "&". DT_CALCRECT draws nothing and sets the
// rectangle's right and bottom to fit the text. Returns the height of the
// text, 0 on failure.
int DrawTextW(HDC dc, LPCWSTR text, int length, RECT* rect, UINT format);

// Draws the text with its top-left corner at (x, y).
BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int length);

// The width and height in pixels of the text in the selected font: the
// advance of the whole text and the font's line height. FALSE on failure.
BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int length, SIZE* size);
