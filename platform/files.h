// Files: folder enumeration in the Windows shape and the readable-file test.
// Paths are UTF-16 and reach the file system through the round-trip
// conversion of text.h, so every name found can be opened again.
#pragma once

#include "platform/types.h"

constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;

// One entry of a folder. cFileName holds the name alone, zero-terminated.
struct WIN32_FIND_DATAW {
    DWORD dwFileAttributes;
    WCHAR cFileName[MAX_PATH];
};

// Starts listing the folder part of pattern (everything up to its last '/').
// The last part is a wildcard matched against each name; "*" and "*.*" match
// every name, as on Windows. "." and ".." are listed like any name. A symbolic
// link is listed with the attributes of its target. Returns
// INVALID_HANDLE_VALUE when the folder cannot be opened or holds no match,
// else a search handle that FindClose must free.
HANDLE FindFirstFileW(LPCWSTR pattern, WIN32_FIND_DATAW* found);

// The next match; FALSE when there is none left.
BOOL FindNextFileW(HANDLE search, WIN32_FIND_DATAW* found);

BOOL FindClose(HANDLE search);

// True when path names something that opens for reading and is not a folder.
bool isReadableFile(LPCWSTR path);
