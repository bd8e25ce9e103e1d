// The advertising library's one entry point. The program calls it on every
// request to close its main window, before it does anything else, and
// closes only if the answer is not 2.
//
// A caller may rely on this: the call returns at once with 0, whatever it is
// given (null or very long strings, a null or destroyed window); it reads
// nothing it is given, keeps nothing, opens no file or connection,
// starts no thread and writes no output. 2 is the one answer that means "do
// not close now"; this build never gives it.
#pragma once

#include "platform/types.h"

#define LIBADS_EXPORT __attribute__((visibility("default")))

extern "C" {

// window: the main window; productName: the product's display name;
// address: the advertising address. All may be null.
LIBADS_EXPORT int libads_show(HWND window, LPCWSTR productName, LPCWSTR address);
}
