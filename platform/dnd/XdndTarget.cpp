// The XDND exchange with a drag source, from XdndEnter to XdndFinished.
#include "platform/core/X11Connection.h"
#include "platform/dnd/Dnd.h"
#include "platform/messages.h"
#include "platform/text.h"

#include <X11/Xatom.h>
#include <algorithm>
#include <chrono>

DropPoster xdndPostDrop = PostMessageW;

namespace {

// A uri-list longer than this is cut at its last whole line: enough for tens
// of thousands of paths, and a bound on what a hostile source can make us hold.
constexpr long kMaxListBytes = 16L << 20;

// A source sending the list in chunks that sends none for this long is taken
// to be gone. Checked as events arrive: the loop never waits for a source.
constexpr auto kQuietLimit = std::chrono::seconds(5);

// The one drag in progress: a pointer drags one thing at a time.
struct Drag {
    Window source = None;
    Window target = None; // carries XdndAware; the messages come to it
    bool offersUriList = false;
    int rootX = 0;
    int rootY = 0;
    bool awaitingData = false;
    Window receiver = None;         // gets WM_DROPFILES; chosen at the drop
    bool addedPropertyMask = false; // we asked for the target's PropertyNotify
    bool chunked = false;           // the list comes in chunks (INCR)
    std::string list;               // the chunks so far
    std::chrono::steady_clock::time_point quietDeadline;
};
Drag drag;

// Chunks arrive as PropertyNotify on the target; windows of the layer ask
// for them anyway, other windows only while their drop waits for data.
void watchProperties(Display* display) {
    XWindowAttributes attributes{};
    x11Succeeds(display, [&] {
        if (XGetWindowAttributes(display, drag.target, &attributes) &&
            (attributes.your_event_mask & PropertyChangeMask) == 0) {
            XSelectInput(display, drag.target, attributes.your_event_mask | PropertyChangeMask);
            drag.addedPropertyMask = true;
        }
    });
}

// Forgets the drag, giving back what it asked of the target window.
void endDrag(Display* display) {
    XWindowAttributes attributes{};
    if (drag.addedPropertyMask)
        x11Succeeds(display, [&] {
            if (XGetWindowAttributes(display, drag.target, &attributes))
                XSelectInput(display, drag.target,
                             attributes.your_event_mask & ~PropertyChangeMask);
        });
    drag = Drag{};
}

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
    endDrag(display);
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

void onLeave(Display* display, const XClientMessageEvent& message) {
    if (fromCurrentSource(message))
        endDrag(display);
}

void onDrop(Display* display, const XClientMessageEvent& message) {
    const Window receiver =
        fromCurrentSource(message) && !drag.awaitingData ? currentReceiver(display) : None;
    if (receiver == None) {
        sendFinished(display, message, false);
        if (fromCurrentSource(message))
            endDrag(display);
        return;
    }
    const XdndAtoms& atoms = xdndAtoms(display);
    const Time time = static_cast<Time>(message.data.l[2]);
    drag.receiver = receiver;
    watchProperties(display);
    drag.awaitingData = x11Succeeds(display, [&] {
        XConvertSelection(display, atoms.selection, atoms.uriList, atoms.dataProperty, drag.target,
                          time);
    });
    if (!drag.awaitingData) {
        sendFinished(display, message, false);
        endDrag(display);
    }
}

// What a property held, read and deleted (the deletion also asks a source
// sending chunks for the next one). At most maxBytes are read.
struct PropertyData {
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    std::string bytes; // for format 8 only
    bool cut = false;  // the property held more
};

PropertyData takeProperty(Display* display, Window window, Atom property, long maxBytes) {
    PropertyData taken;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    x11Succeeds(display, [&] {
        XGetWindowProperty(display, window, property, 0, maxBytes / 4, False, AnyPropertyType,
                           &taken.type, &taken.format, &taken.items, &after, &data);
        XDeleteProperty(display, window, property);
    });
    if (data != nullptr && taken.format == 8)
        taken.bytes.assign(reinterpret_cast<const char*>(data), taken.items);
    if (data != nullptr)
        XFree(data);
    taken.cut = after > 0;
    return taken;
}

// A list cut short keeps only its whole lines.
std::string wholeLines(std::string list, bool cut) {
    if (cut)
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

// Hands the list to the receiver and tells the source how it went.
void finishDrop(Display* display, const std::string& list) {
    const bool posted = postDrop(display, drag.receiver, filePathsFromUriList(list));
    XClientMessageEvent drop{};
    drop.window = drag.target;
    drop.data.l[0] = static_cast<long>(drag.source);
    sendFinished(display, drop, posted);
    endDrag(display);
}

void onSelectionNotify(Display* display, const XSelectionEvent& notify) {
    if (!answersOurRequest(display, notify))
        return;
    if (notify.property == None) {
        finishDrop(display, {});
        return;
    }
    const PropertyData data = takeProperty(display, drag.target, notify.property, kMaxListBytes);
    if (data.type != xdndAtoms(display).incr) {
        finishDrop(display, wholeLines(data.bytes, data.cut));
        return;
    }
    // Deleting the INCR property asked for the first chunk.
    drag.chunked = true;
    drag.quietDeadline = std::chrono::steady_clock::now() + kQuietLimit;
}

// The next chunk is in our property; an empty one ends the list.
void onChunk(Display* display) {
    const PropertyData chunk =
        takeProperty(display, drag.target, xdndAtoms(display).dataProperty, kMaxListBytes);
    if (chunk.type == None)
        return; // gone again before we read it: the next change tells
    if (chunk.items == 0 || chunk.format != 8) {
        finishDrop(display, chunk.items == 0 ? drag.list : std::string());
        return;
    }
    const std::size_t room = static_cast<std::size_t>(kMaxListBytes) - drag.list.size();
    drag.list.append(chunk.bytes, 0, std::min(room, chunk.bytes.size()));
    if (chunk.cut || chunk.bytes.size() >= room) {
        finishDrop(display, wholeLines(drag.list, true));
        return;
    }
    drag.quietDeadline = std::chrono::steady_clock::now() + kQuietLimit;
}

// Changes of our data property on the target while a drop waits for data.
bool onPropertyNotify(Display* display, const XPropertyEvent& event) {
    if (!drag.awaitingData || event.window != drag.target ||
        event.atom != xdndAtoms(display).dataProperty)
        return false;
    if (drag.chunked && event.state == PropertyNewValue)
        onChunk(display);
    return true;
}

// A source that stopped sending chunks is given up, so that its drop ends.
void dropQuietSource(Display* display) {
    if (!drag.chunked || std::chrono::steady_clock::now() < drag.quietDeadline)
        return;
    XClientMessageEvent drop{};
    drop.window = drag.target;
    drop.data.l[0] = static_cast<long>(drag.source);
    sendFinished(display, drop, false);
    endDrag(display);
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
        onLeave(display, message);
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
    dropQuietSource(display);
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
    case PropertyNotify:
        return onPropertyNotify(display, event.xproperty);
    default:
        return false;
    }
}
