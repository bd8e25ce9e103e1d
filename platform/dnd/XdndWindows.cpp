// DragAcceptFiles and the lookup of the window that a drop is for.
#include "platform/core/WindowTable.h"
#include "platform/core/X11Connection.h"
#include "platform/dnd/Dnd.h"
#include "platform/dragdrop.h"

#include <X11/Xatom.h>

namespace {

// Deep enough for any real window tree; stops a loop on a corrupt one.
constexpr int kMaxDepth = 64;

Window deepestAcceptingUnder(Display* display, Window target, int rootX, int rootY) {
    const Window root = DefaultRootWindow(display);
    Window best = None;
    Window current = target;
    for (int depth = 0; current != None && depth < kMaxDepth; ++depth) {
        if (acceptsDrops(current))
            best = current;
        int x = 0;
        int y = 0;
        Window child = None;
        if (!XTranslateCoordinates(display, root, current, rootX, rootY, &x, &y, &child))
            break;
        current = child;
    }
    return best;
}

Window acceptingAncestor(Display* display, Window window) {
    for (int depth = 0; window != None && depth < kMaxDepth; ++depth) {
        if (acceptsDrops(window))
            return window;
        const WindowTreeNode node = queryTree(display, window);
        if (!node.ok)
            return None;
        window = node.parent == node.root ? None : node.parent;
    }
    return None;
}

} // namespace

XdndAtoms xdndAtoms(Display* display) {
    const auto atom = [display](const char* name) { return internAtom(display, name); };
    return XdndAtoms{atom("XdndAware"),        atom("XdndEnter"),     atom("XdndPosition"),
                     atom("XdndStatus"),       atom("XdndLeave"),     atom("XdndDrop"),
                     atom("XdndFinished"),     atom("XdndSelection"), atom("XdndTypeList"),
                     atom("XdndActionCopy"),   atom("text/uri-list"), atom("INCR"),
                     atom("QUORVID_XDND_DATA")};
}

bool acceptsDrops(Window window) {
    const WindowRecord* record = findWindow(hwndFromXid(window));
    return record != nullptr && record->acceptsDrops;
}

Window dropReceiver(Display* display, Window target, int rootX, int rootY) {
    Window receiver = None;
    x11Succeeds(display, [&] {
        receiver = deepestAcceptingUnder(display, target, rootX, rootY);
        if (receiver == None)
            receiver = acceptingAncestor(display, target);
    });
    return receiver;
}

void DragAcceptFiles(HWND window, BOOL accept) {
    Display* display = x11Display();
    WindowRecord* record = findWindow(window);
    if (display == nullptr || record == nullptr)
        return;
    const Window xid = xidFromHwnd(window);
    const Atom aware = xdndAtoms(display).aware;
    if (accept) {
        const long version = kXdndVersion;
        record->acceptsDrops = x11Succeeds(display, [&] {
            XChangeProperty(display, xid, aware, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&version), 1);
        });
        return;
    }
    record->acceptsDrops = false;
    x11Succeeds(display, [&] { XDeleteProperty(display, xid, aware); });
}
