// DragAcceptFiles and the lookup of the window that a drop is for.
#include "platform/core/X11Connection.h"
#include "platform/dnd/Dnd.h"
#include "platform/dragdrop.h"

#include <X11/Xatom.h>
#include <set>

namespace {

std::set<Window> accepting;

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
        Window root = None;
        Window parent = None;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, window, &root, &parent, &children, &count))
            return None;
        if (children != nullptr)
            XFree(children);
        window = parent == root ? None : parent;
    }
    return None;
}

} // namespace

const XdndAtoms& xdndAtoms(Display* display) {
    static Display* internedFor = nullptr;
    static XdndAtoms atoms{};
    if (internedFor == display)
        return atoms;
    char* names[] = {const_cast<char*>("XdndAware"),        const_cast<char*>("XdndEnter"),
                     const_cast<char*>("XdndPosition"),     const_cast<char*>("XdndStatus"),
                     const_cast<char*>("XdndLeave"),        const_cast<char*>("XdndDrop"),
                     const_cast<char*>("XdndFinished"),     const_cast<char*>("XdndSelection"),
                     const_cast<char*>("XdndTypeList"),     const_cast<char*>("XdndActionCopy"),
                     const_cast<char*>("text/uri-list"),    const_cast<char*>("INCR"),
                     const_cast<char*>("QUORVID_XDND_DATA")};
    Atom* slots[] = {&atoms.aware,       &atoms.enter,      &atoms.position, &atoms.status,
                     &atoms.leave,       &atoms.drop,       &atoms.finished, &atoms.selection,
                     &atoms.typeList,    &atoms.actionCopy, &atoms.uriList,  &atoms.incr,
                     &atoms.dataProperty};
    constexpr int count = static_cast<int>(sizeof names / sizeof names[0]);
    Atom values[count];
    XInternAtoms(display, names, count, False, values);
    for (int i = 0; i < count; ++i)
        *slots[i] = values[i];
    internedFor = display;
    return atoms;
}

bool acceptsDrops(Window window) {
    return accepting.count(window) != 0;
}

void forgetDropTarget(Window window) {
    accepting.erase(window);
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
    const Window xid = xidFromHwnd(window);
    if (display == nullptr || xid == None)
        return;
    const Atom aware = xdndAtoms(display).aware;
    if (accept) {
        const long version = kXdndVersion;
        if (x11Succeeds(display, [&] {
                XChangeProperty(display, xid, aware, XA_ATOM, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(&version), 1);
            }))
            accepting.insert(xid);
        return;
    }
    accepting.erase(xid);
    x11Succeeds(display, [&] { XDeleteProperty(display, xid, aware); });
}
