// Kernel helpers: time, sleeping, events and debugger output.
#pragma once

#include "platform/types.h"

constexpr DWORD INFINITE = 0xFFFFFFFF;
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;

// Milliseconds of a monotonic clock. Wraps at 32 bits, so callers compare
// differences, never absolute values. Can be called from any thread.
DWORD GetTickCount();

// Blocks the calling thread for at least the given milliseconds.
void Sleep(DWORD milliseconds);

// An event that auto-resets when manualReset is false: a successful wait
// consumes the signal, so it serves as a mutex when created signalled. Named
// events are not supported (the name must be null). Returns null on failure.
// All event calls can be made from any thread.
HANDLE CreateEventW(LPVOID attributes, BOOL manualReset, BOOL initialState, LPCWSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);

// Waits until the event is signalled or the time runs out (INFINITE never
// runs out). Returns WAIT_OBJECT_0, WAIT_TIMEOUT, or WAIT_FAILED for a handle
// that is not an event.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);

// Frees a kernel object made by this layer (an event). Null or
// INVALID_HANDLE_VALUE give FALSE.
BOOL CloseHandle(HANDLE handle);

// Writes the text to standard error as it is (the program's lines carry their
// own line feed). Any thread.
void OutputDebugStringW(LPCWSTR text);
void OutputDebugStringA(LPCSTR text);

// The operating system's version as Windows reports its own: here the
// kernel's release (major.minor.patch from uname). dwPlatformId is
// VER_PLATFORM_WIN32_NT, the only family the program distinguishes from.
constexpr DWORD VER_PLATFORM_WIN32_NT = 2;
struct OSVERSIONINFOW {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    WCHAR szCSDVersion[128];
};
static_assert(sizeof(OSVERSIONINFOW) == 276);

// Fills the record; FALSE when its size field is not sizeof(OSVERSIONINFOW).
BOOL GetVersionExW(OSVERSIONINFOW* info);
