// The Windows base types the program is written against, with their Windows
// widths: LONG and DWORD are 32 bits here too, so structures such as
// WINDOWPLACEMENT keep their Windows layout and size.
#pragma once

#include <cstdint>

using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = std::uint32_t;
using INT = std::int32_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using LONGLONG = std::int64_t;
using INT_PTR = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;
using ULONG_PTR = std::uintptr_t;
using WPARAM = UINT_PTR;
using LPARAM = LONG_PTR;
using LRESULT = LONG_PTR;

using WCHAR = char16_t;
using LPWSTR = WCHAR*;
using LPCWSTR = const WCHAR*;
using LPSTR = char*;
using LPCSTR = const char*;
using LPVOID = void*;

constexpr BOOL FALSE = 0;
constexpr BOOL TRUE = 1;

// The Windows path buffer size. Paths themselves are bounded by the Linux
// limit (kPathMax); this remains the size of a file name within a folder and
// of the window title buffer.
constexpr int MAX_PATH = 260;

// The longest path in bytes, terminator included, that the program passes on.
constexpr int kPathMax = 4096;

// Kernel objects (events, searches) are opaque pointers.
using HANDLE = void*;
inline const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(-1);

// A window handle is the X11 window id, carried in a pointer-sized opaque
// handle so that null tests and comparisons read as they do on Windows.
struct HWND__;
using HWND = HWND__*;

struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;
