// Opening a document or address with the desktop's preferred program.
#pragma once

#include "platform/types.h"

// Results below 33 are errors, as on Windows.
constexpr int SE_ERR_FNF = 2;
constexpr int SE_ERR_ACCESSDENIED = 5;
constexpr int SE_ERR_NOASSOC = 31;

// With the verb "open" (or a null verb), starts `xdg-open file` detached,
// without a shell, in directory when given, and returns a value greater than
// 32 once it runs; nothing waits for it. Parameters and the show command do
// not apply to xdg-open and are ignored; the owner is not used. Other verbs
// give SE_ERR_NOASSOC, a null or empty file SE_ERR_FNF, an xdg-open that is
// missing or cannot run SE_ERR_ACCESSDENIED. Any thread.
HINSTANCE ShellExecuteW(HWND owner, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters,
                        LPCWSTR directory, INT show);
