// The XDND exchange with a drag source, from XdndEnter to XdndFinished.
#include "platform/core/X11Connection.h"
#include "platform/dnd/Dnd.h"
#include "platform/messages.h"
#include "platform/text.h"

#include <X11/Xatom.h>
#include <algorithm>

DropPoster xdndPostDrop = PostMessageW;

namespace {

// A uri-list longer than this is cut at its last whole line: enough for tens
// of thousands of paths, and a bound on what a hostile source can make us hold.
constexpr long kMaxListBytes = 16L << 20;

// The one drag in progress: a pointer drags one thing at a time.
struct Drag {
    Window source = None;
    Window target = None; // carries XdndAware; the messages come to it
    bool offersUriList = false;
    int rootX = 0;
    int rootY = 0;
    bool awaitingData = false;
    Window receiver = None; // gets WM_DROPFILES; chosen at the drop
};
Drag drag;

// A reply to the source of `incoming`, from the window it was sent to.
XClientMessageEvent replyTo(const XClientMessageEvent& incoming, Atom type) {
    XClientMessageEvent message{};
    message.type = ClientMessage;
    message.window = static_cast<Window>(incoming.data.l[0]);
    message.message_type = type;
    message.format = 32;
    message.data.l[0] = static_cast<long>(incoming.window);
    return message;
}

// The source may be gone or may never have existed: its errors are expected.
void sendToSource(Display* display, XClientMessageEvent message) {
    x11Succeeds(display, [&] {
        XSendEvent(display, message.window, False, NoEventMask,
                   reinterpret_cast<XEvent*>(&message));
    });
}

void sendStatus(Display* display, const XClientMessageEvent& incoming, bool accept) {
    const XdndAtoms& atoms = xdndAtoms(display);
    XClientMessageEvent status = replyTo(incoming, atoms.status);
    // Bit 1: send a position for every move, as no rectangle is promised.
    status.data.l[1] = (accept ? 1 : 0) | 2;
    status.data.l[4] = accept ? static_cast<long>(atoms.actionCopy) : None;
    sendToSource(display, status);
}

// Also sent for a drop that went wrong, so that the source can finish too.
void sendFinished(Display* display, const XClientMessageEvent& drop, bool accepted) {
    const XdndAtoms& atoms = xdndAtoms(display);
    XClientMessageEvent finished = replyTo(drop, atoms.finished);
    finished.data.l[1] = accepted ? 1 : 0;
    finished.data.l[2] = accepted ? static_cast<long>(atoms.actionCopy) : None;
    sendToSource(display, finished);
}

bool typeListHasUriList(Display* display, Window source) {
    const XdndAtoms& atoms = xdndAtoms(display);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    x11Succeeds(display, [&] {
        XGetWindowProperty(display, source, atoms.typeList, 0, 1024, False, XA_ATOM, &type, &format,
                           &count, &after, &data);
    });
    if (data != nullptr && type == XA_ATOM && format == 32) {
        const Atom* types = reinterpret_cast<const Atom*>(data);
        found = std::find(types, types + count, atoms.uriList) != types + count;
    }
    if (data != nullptr)
        XFree(data);
    return found;
}

void onEnter(Display* display, const XClientMessageEvent& message) {
    const Window source = static_cast<Window>(message.data.l[0]);
    drag = Drag{};
    drag.source = source;
    drag.target = message.window;
    if (message.data.l[1] & 1) {
        drag.offersUriList = typeListHasUriList(display, source);
        return;
    }
    const Atom uriList = xdndAtoms(display).uriList;
    for (int i = 2; i <= 4; ++i)
        drag.offersUriList |= static_cast<Atom>(message.data.l[i]) == uriList;
}

// The window the current drag would drop on, None when it would be refused.
Window currentReceiver(Display* display) {
    if (!drag.offersUriList)
        return None;
    return dropReceiver(display, drag.target, drag.rootX, drag.rootY);
}

bool fromCurrentSource(const XClientMessageEvent& message) {
    return drag.source != None && static_cast<Window>(message.data.l[0]) == drag.source &&
           message.window == drag.target;
}

void onPosition(Display* display, const XClientMessageEvent& message) {
    if (!fromCurrentSource(message) || drag.awaitingData) {
        sendStatus(display, message, false);
        return;
    }
    const unsigned long packed = static_cast<unsigned long>(message.data.l[2]);
    drag.rootX = static_cast<short>((packed >> 16) & 0xFFFF);
    drag.rootY = static_cast<short>(packed & 0xFFFF);
    sendStatus(display, message, currentReceiver(display) != None);
}

void onLeave(const XClientMessageEvent& message) {
    if (fromCurrentSource(message))
        drag = Drag{};
}

void onDrop(Display* display, const XClientMessageEvent& message) {
    const Window receiver =
        fromCurrentSource(message) && !drag.awaitingData ? currentReceiver(display) : None;
    if (receiver == None) {
        sendFinished(display, message, false);
        if (fromCurrentSource(message))
            drag = Drag{};
        return;
    }
    const XdndAtoms& atoms = xdndAtoms(display);
    const Time time = static_cast<Time>(message.data.l[2]);
    drag.receiver = receiver;
    drag.awaitingData = x11Succeeds(display, [&] {
        XConvertSelection(display, atoms.selection, atoms.uriList, atoms.dataProperty, drag.target,
                          time);
    });
    if (!drag.awaitingData) {
        sendFinished(display, message, false);
        drag = Drag{};
    }
}

// The list as the source put it in our property, at most kMaxListBytes of it
// and then only its whole lines; empty for any other kind of data.
std::string readList(Display* display, Window window, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    x11Succeeds(display, [&] {
        XGetWindowProperty(display, window, property, 0, kMaxListBytes / 4, False, AnyPropertyType,
                           &type, &format, &count, &after, &data);
        XDeleteProperty(display, window, property);
    });
    std::string list;
    if (data != nullptr && format == 8)
        list.assign(reinterpret_cast<const char*>(data), count);
    if (data != nullptr)
        XFree(data);
    if (after > 0)
        list.erase(list.rfind('\n') == std::string::npos ? 0 : list.rfind('\n') + 1);
    return list;
}

// Posts WM_DROPFILES; false when there is nothing to post or nobody to post to.
bool postDrop(Display* display, Window receiver, std::vector<std::string> bytePaths) {
    if (bytePaths.empty() || !acceptsDrops(receiver))
        return false;
    XWindowAttributes attributes{};
    POINT point{};
    Window child = None;
    const bool present = x11Succeeds(display, [&] {
        XGetWindowAttributes(display, receiver, &attributes);
        XTranslateCoordinates(display, DefaultRootWindow(display), receiver, drag.rootX, drag.rootY,
                              &point.x, &point.y, &child);
    });
    if (!present)
        return false;
    const bool inClient =
        point.x >= 0 && point.y >= 0 && point.x < attributes.width && point.y < attributes.height;
    std::vector<std::u16string> paths;
    for (const std::string& path : bytePaths)
        paths.push_back(fromUtf8(path));
    const HDROP drop = createDropHandle(std::move(paths), point, inClient);
    if (xdndPostDrop(hwndFromXid(receiver), WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0))
        return true;
    DragFinish(drop);
    return false;
}

// Any client may send a SelectionNotify naming any window and property: only
// the answer to the request of a drop that waits for it is ours to read.
bool answersOurRequest(Display* display, const XSelectionEvent& notify) {
    return drag.awaitingData && notify.requestor == drag.target &&
           (notify.property == None || notify.property == xdndAtoms(display).dataProperty);
}

void onSelectionNotify(Display* display, const XSelectionEvent& notify) {
    if (!answersOurRequest(display, notify))
        return;
    std::string list;
    if (notify.property != None)
        list = readList(display, drag.target, notify.property);
    const bool posted = postDrop(display, drag.receiver, filePathsFromUriList(list));
    XClientMessageEvent drop{};
    drop.window = drag.target;
    drop.data.l[0] = static_cast<long>(drag.source);
    sendFinished(display, drop, posted);
    drag = Drag{};
}

bool isXdndMessage(const XdndAtoms& atoms, Atom type) {
    return type == atoms.enter || type == atoms.position || type == atoms.leave ||
           type == atoms.drop;
}

void onClientMessage(Display* display, const XClientMessageEvent& message) {
    const XdndAtoms& atoms = xdndAtoms(display);
    if (message.format != 32)
        return;
    if (message.message_type == atoms.enter)
        onEnter(display, message);
    else if (message.message_type == atoms.position)
        onPosition(display, message);
    else if (message.message_type == atoms.leave)
        onLeave(message);
    else
        onDrop(display, message);
}

} // namespace

bool handleXdndEvent(const XEvent& event) {
    // Never opens a connection: events only come from the current one.
    Display* display = currentX11Display();
    if (display == nullptr || event.xany.display != display)
        return false;
    const XdndAtoms& atoms = xdndAtoms(display);
    switch (event.type) {
    case ClientMessage:
        if (!isXdndMessage(atoms, event.xclient.message_type))
            return false;
        onClientMessage(display, event.xclient);
        return true;
    case SelectionNotify:
        if (event.xselection.selection != atoms.selection)
            return false;
        onSelectionNotify(display, event.xselection);
        return true;
    case DestroyNotify:
        forgetDropTarget(event.xdestroywindow.window);
        return false;
    default:
        return false;
    }
}
