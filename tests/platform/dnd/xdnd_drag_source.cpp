// A drag source for the drag-and-drop tests: drops files on a window through
// XDND version 5 and reports how the target answered.
//
//   xdnd_drag_source WINDOW [options] [PATH...]
//
// WINDOW is an X window id; the pointer is taken to be at its centre. As
// desktop sources do, the drag goes to the top-level window containing it
// (the child of the root) when that one carries XdndAware. The paths are
// offered as a text/uri-list of percent-encoded file:// URIs. Options:
//   --force            send to the top-level window even without XdndAware
//   --many-types       offer more than three types (XdndTypeList)
//   --no-uri-list      offer text/plain only
//   --list TEXT        hand over TEXT as the uri-list instead of the paths
//   --pad BYTES        put BYTES of comment lines before the URIs
//   --die-after-status exit at once after the first XdndStatus
//   --die-at-request   exit at once when the target asks for the data
//   --refuse-request   answer the target's request for the data with nothing
//   --incr             send the list in chunks (INCR) even when it would fit
//                      one request; a list too long for one request always is
//   --chunk BYTES      the size of the chunks (default 4096)
//   --stall-in-chunks  stop sending after the first chunk, and wait
//   --die-in-chunks    exit at once after the first chunk
// Exit status: 0 drop accepted, 1 bad use or no display, 2 no XdndAware,
// 3 refused (XdndLeave sent), 4 finished without accepting, 5 no answer in
// time, 9 died on purpose.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct Options {
    Window window = None;
    std::vector<std::string> paths;
    bool force = false;
    bool manyTypes = false;
    bool uriList = true;
    bool haveList = false;
    std::string list;
    long pad = 0;
    bool dieAfterStatus = false;
    bool dieAtRequest = false;
    bool refuseRequest = false;
    bool incr = false;
    long chunk = 4096;
    bool stallInChunks = false;
    bool dieInChunks = false;
};

// A list on its way in chunks: the next one goes when the target deletes
// the property.
struct Chunks {
    Window requestor = None;
    Atom property = None;
    std::size_t sent = 0;
    bool active = false;
};

struct Atoms {
    Atom aware, enter, position, status, leave, drop, finished, selection, typeList;
    Atom actionCopy, uriList, textPlain, targets, timestamp, incr;
};

Display* display = nullptr;
Atoms atoms;
Window source = None;
Window target = None;
std::string payload;
Chunks chunks;
const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);

Atom atom(const char* name) {
    return XInternAtom(display, name, False);
}

void internAtoms() {
    atoms = {atom("XdndAware"),      atom("XdndEnter"),           atom("XdndPosition"),
             atom("XdndStatus"),     atom("XdndLeave"),           atom("XdndDrop"),
             atom("XdndFinished"),   atom("XdndSelection"),       atom("XdndTypeList"),
             atom("XdndActionCopy"), atom("text/uri-list"),       atom("text/plain"),
             atom("TARGETS"),        atom("QUORVID_SOURCE_TIME"), atom("INCR")};
}

bool parseOptions(int argc, char** argv, Options& options) {
    if (argc < 2)
        return false;
    options.window = std::strtoul(argv[1], nullptr, 0);
    int i = 2;
    for (; i < argc && std::strncmp(argv[i], "--", 2) == 0; ++i) {
        const std::string option = argv[i];
        const bool hasValue = i + 1 < argc;
        if (option == "--force")
            options.force = true;
        else if (option == "--many-types")
            options.manyTypes = true;
        else if (option == "--no-uri-list")
            options.uriList = false;
        else if (option == "--list" && hasValue)
            options.haveList = true, options.list = argv[++i];
        else if (option == "--pad" && hasValue)
            options.pad = std::strtol(argv[++i], nullptr, 10);
        else if (option == "--die-after-status")
            options.dieAfterStatus = true;
        else if (option == "--die-at-request")
            options.dieAtRequest = true;
        else if (option == "--refuse-request")
            options.refuseRequest = true;
        else if (option == "--incr")
            options.incr = true;
        else if (option == "--chunk" && hasValue)
            options.chunk = std::max(1L, std::strtol(argv[++i], nullptr, 10));
        else if (option == "--stall-in-chunks")
            options.incr = options.stallInChunks = true;
        else if (option == "--die-in-chunks")
            options.incr = options.dieInChunks = true;
        else
            return false;
    }
    for (; i < argc; ++i)
        options.paths.emplace_back(argv[i]);
    return options.window != None;
}

std::string fileUri(const std::string& path) {
    static const char hex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (const unsigned char c : path) {
        if (std::isalnum(c) || std::strchr("/-._~", c) != nullptr) {
            uri += static_cast<char>(c);
            continue;
        }
        uri += '%';
        uri += hex[c >> 4];
        uri += hex[c & 15];
    }
    return uri;
}

std::string makePayload(const Options& options) {
    std::string text;
    const std::string comment = "# padding to make the list large\r\n";
    while (static_cast<long>(text.size()) < options.pad)
        text += comment;
    if (options.haveList)
        return text + options.list;
    for (const std::string& path : options.paths)
        text += fileUri(path) + "\r\n";
    return text;
}

bool waitEvent(XEvent& event) {
    while (XPending(display) == 0) {
        const auto left = deadline - std::chrono::steady_clock::now();
        const long ms = std::chrono::duration_cast<std::chrono::milliseconds>(left).count();
        if (ms <= 0)
            return false;
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, static_cast<int>(ms));
    }
    XNextEvent(display, &event);
    return true;
}

// A server timestamp, from a change to our own window, for owning the selection.
Time serverTime() {
    XChangeProperty(display, source, atoms.timestamp, XA_STRING, 8, PropModeAppend, nullptr, 0);
    XEvent event;
    while (waitEvent(event))
        if (event.type == PropertyNotify && event.xproperty.window == source)
            return event.xproperty.time;
    std::exit(5);
}

long awareVersion(Window window) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    long version = -1;
    if (XGetWindowProperty(display, window, atoms.aware, 0, 1, False, XA_ATOM, &type, &format,
                           &count, &after, &data) == Success &&
        data != nullptr && type == XA_ATOM && format == 32 && count == 1)
        version = *reinterpret_cast<long*>(data);
    if (data != nullptr)
        XFree(data);
    return version;
}

Window topLevelOf(Window window) {
    for (;;) {
        Window root = None;
        Window parent = None;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, window, &root, &parent, &children, &count))
            return None;
        if (children != nullptr)
            XFree(children);
        if (parent == root)
            return window;
        window = parent;
    }
}

void send(Atom type, long l1, long l2, long l3, long l4) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = target;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(source);
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    event.xclient.data.l[4] = l4;
    XSendEvent(display, target, False, NoEventMask, &event);
    XFlush(display);
}

void sendEnter(const Options& options) {
    std::vector<Atom> types;
    if (options.uriList)
        types.push_back(atoms.uriList);
    types.push_back(atoms.textPlain);
    if (options.manyTypes)
        for (const char* name : {"text/x-moz-url", "UTF8_STRING", "STRING"})
            types.push_back(atom(name));
    const bool more = types.size() > 3;
    if (more)
        XChangeProperty(display, source, atoms.typeList, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(types.data()),
                        static_cast<int>(types.size()));
    types.resize(3, None);
    send(atoms.enter, (5L << 24) | (more ? 1 : 0), static_cast<long>(types[0]),
         static_cast<long>(types[1]), static_cast<long>(types[2]));
}

void sendPosition(Window window, Time time) {
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window, &attributes);
    int x = 0;
    int y = 0;
    Window child = None;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), attributes.width / 2,
                          attributes.height / 2, &x, &y, &child);
    send(atoms.position, 0, (static_cast<long>(x) << 16) | (y & 0xFFFF), static_cast<long>(time),
         static_cast<long>(atoms.actionCopy));
}

// Whether the list goes in chunks: asked for, or too long for one request.
bool sendsInChunks(const Options& options) {
    long maxRequest = XExtendedMaxRequestSize(display);
    if (maxRequest == 0)
        maxRequest = XMaxRequestSize(display);
    return options.incr || static_cast<long>(payload.size()) > maxRequest * 4 - 1024;
}

// Starts a transfer in chunks: the property says INCR and a lower bound of
// the size; the target's deletion of it asks for the first chunk.
void startChunks(const XSelectionRequestEvent& request) {
    XSelectInput(display, request.requestor, PropertyChangeMask);
    const long size = static_cast<long>(payload.size());
    XChangeProperty(display, request.requestor, request.property, atoms.incr, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&size), 1);
    chunks = Chunks{request.requestor, request.property, 0, true};
}

// Sends the next chunk, or the empty one that ends the list.
void sendChunk(const Options& options) {
    const std::size_t size =
        std::min(payload.size() - chunks.sent, static_cast<std::size_t>(options.chunk));
    XChangeProperty(display, chunks.requestor, chunks.property, atoms.uriList, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(payload.data() + chunks.sent),
                    static_cast<int>(size));
    XFlush(display);
    if (options.dieInChunks)
        _exit(9);
    chunks.sent += size;
    chunks.active = size > 0 && !(options.stallInChunks && chunks.sent > 0);
}

void answerRequest(const XSelectionRequestEvent& request, const Options& options) {
    if (options.dieAtRequest)
        _exit(9);
    XSelectionEvent notify{};
    notify.type = SelectionNotify;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    notify.time = request.time;
    notify.property = None;
    if (!options.refuseRequest && request.target == atoms.uriList) {
        if (sendsInChunks(options))
            startChunks(request);
        else
            XChangeProperty(display, request.requestor, request.property, atoms.uriList, 8,
                            PropModeReplace, reinterpret_cast<const unsigned char*>(payload.data()),
                            static_cast<int>(payload.size()));
        notify.property = request.property;
    }
    XSendEvent(display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&notify));
    XFlush(display);
}

bool asksForChunk(const XEvent& event) {
    return chunks.active && event.type == PropertyNotify &&
           event.xproperty.window == chunks.requestor && event.xproperty.atom == chunks.property &&
           event.xproperty.state == PropertyDelete;
}

// Runs the exchange after XdndEnter and XdndPosition; returns the exit status.
int exchange(const Options& options, Time time) {
    XEvent event;
    while (waitEvent(event)) {
        if (event.type == SelectionRequest) {
            answerRequest(event.xselectionrequest, options);
            continue;
        }
        if (asksForChunk(event)) {
            sendChunk(options);
            continue;
        }
        if (event.type != ClientMessage)
            continue;
        const XClientMessageEvent& message = event.xclient;
        if (message.message_type == atoms.status) {
            if (options.dieAfterStatus)
                _exit(9);
            if ((message.data.l[1] & 1) == 0) {
                send(atoms.leave, 0, 0, 0, 0);
                return 3;
            }
            send(atoms.drop, 0, static_cast<long>(time), 0, 0);
        } else if (message.message_type == atoms.finished) {
            return (message.data.l[1] & 1) != 0 ? 0 : 4;
        }
    }
    return 5;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options) || (display = XOpenDisplay(nullptr)) == nullptr) {
        std::fprintf(stderr, "usage: xdnd_drag_source WINDOW [options] [PATH...]\n");
        return 1;
    }
    internAtoms();
    payload = makePayload(options);
    XSetWindowAttributes attributes{};
    attributes.event_mask = PropertyChangeMask;
    source = XCreateWindow(display, DefaultRootWindow(display), -10, -10, 1, 1, 0, 0, InputOnly,
                           CopyFromParent, CWEventMask, &attributes);
    target = topLevelOf(options.window);
    if (target == None || (awareVersion(target) < 0 && !options.force))
        return 2;
    const Time time = serverTime();
    XSetSelectionOwner(display, atoms.selection, source, time);
    sendEnter(options);
    sendPosition(options.window, time);
    const int status = exchange(options, time);
    XCloseDisplay(display);
    return status;
}
