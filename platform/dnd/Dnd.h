// The receiving side of drag and drop: the XDND protocol, the uri-list it
// carries and the drop handles that WM_DROPFILES hands over. Internal to
// platform/; user-interface thread only unless a declaration says otherwise.
#pragma once

#include "platform/dragdrop.h"
#include "platform/types.h"

#include <X11/Xlib.h>
#include <string>
#include <string_view>
#include <vector>

// ---- XDND atoms and accepting windows

constexpr long kXdndVersion = 5;

struct XdndAtoms {
    Atom aware, enter, position, status, leave, drop, finished;
    Atom selection, typeList, actionCopy, uriList, incr, dataProperty;
};

// The atoms on this display, interned once per connection.
XdndAtoms xdndAtoms(Display* display);

// Whether DragAcceptFiles made this X window, one of the program's, a drop
// target. The mark goes with the window's record, so a later window given
// the same id does not inherit it.
bool acceptsDrops(Window window);

// The window that receives a drop that came to `target` (the window carrying
// XdndAware) with the pointer at root coordinates (rootX, rootY): the deepest
// accepting window under the pointer below target, else target or its
// nearest accepting ancestor; None when there is none or target is gone.
Window dropReceiver(Display* display, Window target, int rootX, int rootY);

// ---- The XDND target

// Takes part in a drag from another program: answers the source's XdndEnter,
// XdndPosition, XdndLeave and XdndDrop, fetches the dropped uri-list and
// posts WM_DROPFILES to the accepting window when it names at least one local
// file. A list may come whole or in chunks (INCR, read as PropertyNotify
// events arrive, never waited for); at most 16 MiB of it are read, and a
// source that sends no chunk for 5 seconds is given up at the next event.
// Returns true when the event belonged to a drag and was consumed, false for
// any other event (which the caller handles as usual). Malformed messages and
// sources that vanish are consumed without effect; a new drag replaces one
// that never finished. A SelectionNotify is read only when it answers the
// request of a drop that waits for its data (our window, our data property);
// any other is consumed and touches nothing. Call on the user-interface
// thread with events read from x11Display().
bool handleXdndEvent(const XEvent& event);

// How a drop reaches its window: PostMessageW unless changed. A narrow seam
// so that tests can watch drops without running the message loop; the program
// never changes it. Returns FALSE when the message could not be posted, and
// the handle is then freed here.
using DropPoster = BOOL (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
extern DropPoster xdndPostDrop;

// ---- Drop handles

// A new live handle holding the paths and the drop point (client coordinates
// of the receiving window; inClient tells whether it lies in its client
// area). Freed by DragFinish. Any thread.
HDROP createDropHandle(std::vector<std::u16string> paths, POINT point, bool inClient);

// ---- The uri-list

// The local file paths named by a text/uri-list, as raw bytes (a path need
// not be UTF-8), in the order listed. Lines end in CRLF (a bare LF is taken
// too); empty lines and lines starting with '#' are skipped. Only file://
// URIs whose host is empty or "localhost" and whose path is absolute count;
// %XX escapes decode to bytes (%23 to '#'). A line with any other scheme,
// another host, a fragment (an unescaped '#'), a malformed escape, an escaped
// NUL, a raw control character, or a path of kPathMax bytes or more (no room
// for the terminator) is left out. Never fails.
std::vector<std::string> filePathsFromUriList(std::string_view list);
