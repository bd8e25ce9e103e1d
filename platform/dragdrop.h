// Files dropped on a window from another program (the XDND protocol, version
// 5, with text/uri-list of local file:// URIs). A window that accepts files
// gets WM_DROPFILES with a drop handle in wParam; the receiver reads the paths
// with DragQueryFileW and frees the handle with DragFinish.
#pragma once

#include "platform/types.h"

#include <string>
#include <string_view>

struct HDROP__;
using HDROP = HDROP__*;

// Makes the window a drop target (accept TRUE) or stops it being one (FALSE).
// Sources find targets on top-level windows, so call it on the top-level
// window; a drop over any of its children is delivered to it. A null or
// vanished window, or one that is not the program's, is ignored. Call on the
// user-interface thread.
void DragAcceptFiles(HWND window, BOOL accept);

// With index 0xFFFFFFFF: the number of paths in the drop (buffer ignored).
// With a null buffer: the length of path `index` in UTF-16 characters, without
// the terminator. Otherwise copies at most size - 1 characters of the path and
// a terminator into buffer and returns the number of characters copied,
// without the terminator. Paths keep the order in which the source listed
// them, at least one per drop. A null, freed or unknown handle, an index past
// the end or a size of 0 give 0. Any thread. Never returns negative values.
UINT DragQueryFileW(HDROP drop, UINT index, LPWSTR buffer, UINT size);

// The pointer position of the drop in the receiving window's client
// coordinates; TRUE when it lies inside the client area. A bad handle or a
// null point gives FALSE and leaves the point untouched. Any thread.
BOOL DragQueryPoint(HDROP drop, POINT* point);

// Frees the drop handle. A null, freed or unknown handle is ignored. Any
// thread.
void DragFinish(HDROP drop);

// The local path that one file:// URI names, decoded exactly as the paths of
// a drop are: an empty or "localhost" host, an absolute path, %XX escapes
// decoded to bytes (and the bytes to UTF-16 with the round trip of text.h).
// Empty for anything a drop would leave out: another scheme or host, a
// fragment, a malformed or NUL escape, a control character, a path of the
// platform's path limit or longer. Any thread.
std::u16string filePathFromUri(std::string_view uri);
