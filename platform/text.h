// UTF-16 text and its conversion to and from UTF-8 at the file system and X11
// boundaries.
//
// Any byte string converts to UTF-16 and back to the same bytes: valid UTF-8
// decodes as usual and every byte that is not part of a valid sequence maps to
// a lone surrogate U+DC80..U+DCFF, which converts back to that byte. So a file
// name that is not valid UTF-8 still opens after a trip through the program.
#pragma once

#include "platform/types.h"

#include <string>
#include <string_view>

constexpr UINT CP_UTF8 = 65001;

// Decodes bytes as above. Never fails.
std::u16string fromUtf8(std::string_view bytes);

// Encodes text as above: lone surrogates U+DC80..U+DCFF become their byte;
// any other lone surrogate becomes U+FFFD. The result may therefore be invalid
// UTF-8, exactly when the text came from invalid UTF-8.
std::string toUtf8(std::u16string_view text);

// Encodes text as strictly valid UTF-8, every lone surrogate as U+FFFD: for
// libraries that reject invalid UTF-8 (cairo, window titles).
std::string toValidUtf8(std::u16string_view text);

// The Windows conversions, for CP_UTF8 only and with the round trip above.
// srcLength -1 means the text is zero-terminated and the terminator is
// converted too. With a destination size of 0 they return the size needed;
// otherwise the count written, or 0 when the destination is too small (nothing
// useful is then in it) or the code page is not CP_UTF8.
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR src, int srcLength, LPSTR dst,
                        int dstSize, LPCSTR defaultChar, BOOL* usedDefault);
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int srcLength, LPWSTR dst,
                        int dstSize);
