// The atoms of the XDND protocol and the windows that accept drops. Internal
// to platform/; user-interface thread only.
#pragma once

#include <X11/Xlib.h>

constexpr long kXdndVersion = 5;

struct XdndAtoms {
    Atom aware, enter, position, status, leave, drop, finished;
    Atom selection, typeList, actionCopy, uriList, incr, dataProperty;
};

// The atoms on this display, interned once per connection.
const XdndAtoms& xdndAtoms(Display* display);

// Whether DragAcceptFiles made this X window a drop target.
bool acceptsDrops(Window window);

// Forgets a destroyed window, so that a later window given the same id does
// not inherit its acceptance.
void forgetDropTarget(Window window);

// The window that receives a drop that came to `target` (the window carrying
// XdndAware) with the pointer at root coordinates (rootX, rootY): the deepest
// accepting window under the pointer below target, else target or its
// nearest accepting ancestor; None when there is none or target is gone.
Window dropReceiver(Display* display, Window target, int rootX, int rootY);
