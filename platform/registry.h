// The registry of the current user, in the Windows shape, kept in files.
//
// Layout. Keys under HKEY_CURRENT_USER are folders below
//     <config>/quorvid/registry/current-user/
// where <config> is $XDG_CONFIG_HOME when it is an absolute path, else
// $HOME/.config (the home folder from the password database when HOME is
// unset). A key path "Software\Tarnwell\Quorvid" is the folder
// "software/tarnwell/quorvid"; each value of a key is one file in the key's
// folder, named after the value with ".value" appended:
//     .../current-user/software/tarnwell/quorvid/main_wp.value
//
// Names. Key and value names compare without regard to case, as on Windows:
// each name is folded (upper case, then lower case, by the C.UTF-8 tables, so
// "MAIN_WP", "Main_WP" and "main_wp" are one value and so are "É" and "é") and
// the folded name is stored. Letters, digits and "_-+=,@ ()" stand for
// themselves; every other ASCII character, '.' included, becomes %XX (its
// hexadecimal code); other characters are stored as UTF-8, and an unpaired
// surrogate as %uXXXX. So no stored name is "." or "..", holds '/' or a
// control character, or starts with '.', and a name can never leave the store
// or be taken for a temporary file. The default value (empty name) is the file
// ".value". A name whose stored form is longer than a file name may be
// (255 bytes with the suffix) is refused with ERROR_INVALID_PARAMETER.
//
// Value files, little-endian:
//     "QVR1" | type (4 bytes) | size n (4 bytes) | n bytes of data | CRC-32
// where the CRC-32 (zlib's) covers everything before it and the file is
// exactly 16 + n bytes long. A file that is not exactly that (truncated,
// damaged, foreign, unreadable, not a regular file, a symbolic link, or over
// 1 MiB of data) reads as a missing value. Values keep their type and their
// byte size exactly as written: a REG_SZ holds whatever bytes the caller gave,
// terminator included when the caller counted it.
//
// Writes. A value is written to a new temporary file ".tmp-..." in the key's
// folder, synced, renamed over the value's file, and the folder is synced. A
// reader in any process therefore sees either the whole old value or the
// whole new one, and a crash leaves the old value or the new one. A write
// that fails (read-only or full disk, no permission) returns an error code,
// removes its temporary file and leaves the stored value as it was. A
// temporary file left by a writer that died half-way (its name carries the
// writer's process id and start, and the writer holds a lock on it) is
// removed by the next write in the same key; the temporary file of a writer
// that still runs, in any process, is never touched. Folders are made with
// mode 0700 and files with 0600.
//
// Success. ERROR_SUCCESS from a write or a removal means that every reader,
// in this process or another, now sees the new value (or no value). Keeping
// the change across a power loss is best effort when the file system cannot
// sync the key's folder: a failed sync of the folder after the rename is not
// reported, since the change is already in place and cannot be undone.
//
// Access. A handle allows what it was opened for: reading values needs
// KEY_QUERY_VALUE (part of KEY_READ), writing or deleting them KEY_SET_VALUE
// (part of KEY_WRITE), else ERROR_ACCESS_DENIED. Opening never checks file
// permissions, so a read-only store still opens with KEY_WRITE and reads;
// only the write itself fails.
//
// Every function may be called from any thread and from several processes at
// once. HKEY_CURRENT_USER is the only predefined key; it follows the
// environment at each call.
#pragma once

#include "platform/types.h"

using LSTATUS = LONG;
using REGSAM = DWORD;

struct SECURITY_ATTRIBUTES;

inline const HKEY HKEY_CURRENT_USER = reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000001));

// Access rights.
constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_NOTIFY = 0x0010;
constexpr REGSAM KEY_CREATE_LINK = 0x0020;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Value types.
constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_MULTI_SZ = 7;

// Results of the registry calls.
constexpr LSTATUS ERROR_SUCCESS = 0;
constexpr LSTATUS ERROR_FILE_NOT_FOUND = 2;
constexpr LSTATUS ERROR_TOO_MANY_OPEN_FILES = 4;
constexpr LSTATUS ERROR_ACCESS_DENIED = 5;
constexpr LSTATUS ERROR_INVALID_HANDLE = 6;
constexpr LSTATUS ERROR_OUTOFMEMORY = 14;
constexpr LSTATUS ERROR_WRITE_PROTECT = 19; // the store is on a read-only file system
constexpr LSTATUS ERROR_WRITE_FAULT = 29;   // any other failure to write
constexpr LSTATUS ERROR_INVALID_PARAMETER = 87;
constexpr LSTATUS ERROR_DISK_FULL = 112; // no space, quota or file size limit
constexpr LSTATUS ERROR_BAD_PATHNAME = 161;
constexpr LSTATUS ERROR_MORE_DATA = 234;

// Opens the existing key subKey below key (a backslash-separated path; null or
// empty opens key itself again) with the given access. ERROR_FILE_NOT_FOUND
// when it does not exist, ERROR_INVALID_HANDLE for a key that is not open,
// ERROR_BAD_PATHNAME for a path with an empty part. On success *result is a
// new handle for RegCloseKey; on failure it is null. options must be 0.
LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM access, HKEY* result);

// Opens subKey below key like RegOpenKeyExW, creating it and every missing
// key on its path first. *disposition (when given) is REG_CREATED_NEW_KEY
// when this call made the last key of the path (of two processes creating it
// at once, exactly one is told so), else REG_OPENED_EXISTING_KEY. className
// and security are ignored; options must be REG_OPTION_NON_VOLATILE. Making
// a key through a handle without KEY_CREATE_SUB_KEY gives ERROR_ACCESS_DENIED.
LSTATUS RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR className, DWORD options,
                        REGSAM access, const SECURITY_ATTRIBUTES* security, HKEY* result,
                        DWORD* disposition);

// Reads the value name (null or empty: the default value) of key. *type,
// when given, receives its type. With data null, *size (when given) receives
// the byte size and nothing else is read. With data, *size is the buffer's
// byte size on entry and the value's byte size on return; a buffer too small
// gives ERROR_MORE_DATA, *size set to the size needed and data untouched.
// A missing or unreadable value gives ERROR_FILE_NOT_FOUND and changes
// nothing. reserved must be null.
LSTATUS RegQueryValueExW(HKEY key, LPCWSTR name, DWORD* reserved, DWORD* type, BYTE* data,
                         DWORD* size);

// Replaces the value name of key with size bytes of data of the given type,
// atomically (see the layout above). data may be null only when size is 0.
// Fails with ERROR_ACCESS_DENIED, ERROR_WRITE_PROTECT, ERROR_DISK_FULL or
// ERROR_WRITE_FAULT when the file system refuses; the old value then stays.
// ERROR_SUCCESS means readers see the new value (see "Success" above).
LSTATUS RegSetValueExW(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data,
                       DWORD size);

// Removes the value name of key. ERROR_FILE_NOT_FOUND when there is none.
LSTATUS RegDeleteValueW(HKEY key, LPCWSTR name);

// Frees a handle from RegOpenKeyExW or RegCreateKeyExW. Closing
// HKEY_CURRENT_USER succeeds and does nothing; any other handle that is not
// open gives ERROR_INVALID_HANDLE.
LSTATUS RegCloseKey(HKEY key);
