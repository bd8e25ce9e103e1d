#include "platform/core/X11Connection.h"

#include "platform/core/Cursor.h"
#include "platform/messages.h"

#include <X11/Xlib-xcb.h>
#include <atomic>
#include <cstdio>
#include <iterator>
#include <string>
#include <thread>
#include <unordered_map>

namespace {

Display* connection = nullptr;
// The thread that opened the connection; no thread while none is open.
std::atomic<std::thread::id> connectionThread{};

// The range of resource ids that the open connection allocates from, kept
// apart from the connection so that any thread may test an id.
std::atomic<unsigned long> idBase{0};
std::atomic<unsigned long> idMask{0};

void noteIdRange(Display* display) {
    const xcb_setup_t* setup = xcb_get_setup(XGetXCBConnection(display));
    idMask = setup != nullptr ? setup->resource_id_mask : 0;
    idBase = setup != nullptr ? setup->resource_id_base : 0;
}

// The atoms of the open connection, by name.
std::unordered_map<std::string, Atom> atoms;

// The names the layer uses, interned together when a connection opens.
constexpr const char* kLayerAtomNames[] = {"WM_PROTOCOLS",
                                           "WM_DELETE_WINDOW",
                                           "_NET_WM_PING",
                                           "WM_STATE",
                                           "UTF8_STRING",
                                           "_MOTIF_WM_HINTS",
                                           "_NET_SUPPORTING_WM_CHECK",
                                           "_NET_CLIENT_LIST_STACKING",
                                           "_NET_ACTIVE_WINDOW",
                                           "_NET_CURRENT_DESKTOP",
                                           "_NET_WORKAREA",
                                           "_NET_FRAME_EXTENTS",
                                           "_NET_REQUEST_FRAME_EXTENTS",
                                           "_NET_WM_NAME",
                                           "_NET_WM_ICON",
                                           "_NET_WM_PID",
                                           "_NET_WM_STATE",
                                           "_NET_WM_STATE_ABOVE",
                                           "_NET_WM_STATE_HIDDEN",
                                           "_NET_WM_STATE_MAXIMIZED_HORZ",
                                           "_NET_WM_STATE_MAXIMIZED_VERT",
                                           "_NET_WM_STATE_FULLSCREEN",
                                           "_NET_WM_WINDOW_OPACITY",
                                           "_NET_WM_WINDOW_TYPE",
                                           "_NET_WM_WINDOW_TYPE_DIALOG",
                                           "_NET_STARTUP_ID",
                                           "_NET_STARTUP_INFO_BEGIN",
                                           "_NET_STARTUP_INFO",
                                           "XdndAware",
                                           "XdndEnter",
                                           "XdndPosition",
                                           "XdndStatus",
                                           "XdndLeave",
                                           "XdndDrop",
                                           "XdndFinished",
                                           "XdndSelection",
                                           "XdndTypeList",
                                           "XdndActionCopy",
                                           "text/uri-list",
                                           "INCR",
                                           "QUORVID_XDND_DATA",
                                           "_QUORVID_PLATFORM_WINDOW",
                                           "_QUORVID_MESSAGE",
                                           "_QUORVID_MESSAGE_REPLY"};

void internLayerAtoms(Display* display) {
    constexpr int count = static_cast<int>(std::size(kLayerAtomNames));
    char* names[count];
    for (int i = 0; i < count; ++i)
        names[i] = const_cast<char*>(kLayerAtomNames[i]);
    Atom values[count];
    atoms.clear();
    if (XInternAtoms(display, names, count, False, values) == 0)
        return; // each name is then interned on first use
    for (int i = 0; i < count; ++i)
        atoms.emplace(kLayerAtomNames[i], values[i]);
}
// The open x11Succeeds calls, innermost last: an error belongs to each one
// that was open when its request was made.
struct ErrorTrap {
    unsigned long firstRequest;
    bool failed;
};
std::vector<ErrorTrap> traps;

bool trap(const XErrorEvent& error) {
    bool trapped = false;
    for (ErrorTrap& open : traps)
        if (error.serial >= open.firstRequest) {
            open.failed = true;
            trapped = true;
        }
    return trapped;
}

int logAndIgnoreError(Display* display, XErrorEvent* error) {
    if (trap(*error))
        return 0;
    char text[256];
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "X error ignored: %s (request %d, resource 0x%lx)\n", text,
                 error->request_code, error->resourceid);
    return 0;
}

bool lost = false;
// Until the message loop has reported a loss, nothing may open a new
// connection behind its back: a handler still running when the old one broke
// would otherwise reopen it, and the loop would wait on the new one forever.
bool lossReported = false;
Display* brokenConnection = nullptr; // kept until the loss is reported

int logIoError(Display*) {
    std::fprintf(stderr, "X connection lost\n");
    return 0;
}

// Called instead of exit(): the message loop sees the loss, and the broken
// connection waits, untouched, until a new one opens.
void noteConnectionLost(Display* display, void*) {
    if (display == connection) {
        connection = nullptr;
        idMask = 0;
        connectionThread = std::thread::id{};
        lost = true;
        brokenConnection = display;
    }
}

// Once the loop has reported the loss nothing uses the broken connection any
// more: free it before opening the next. Xlib sends nothing on a connection
// that has had an I/O error, so closing it cannot fail again.
void freeBrokenConnection() {
    if (brokenConnection != nullptr)
        XCloseDisplay(brokenConnection);
    brokenConnection = nullptr;
}

} // namespace

Display* currentX11Display() {
    return connection;
}

bool x11ConnectionLost() {
    return lost;
}

void reportX11ConnectionLoss() {
    lossReported = lost;
}

Display* x11Display() {
    if (connection != nullptr)
        return connection;
    if (lost && !lossReported)
        return nullptr;
    freeBrokenConnection();
    static const bool threadsReady = XInitThreads() != 0;
    if (!threadsReady)
        return nullptr;
    connection = XOpenDisplay(nullptr);
    if (connection == nullptr)
        return nullptr;
    lost = false;
    lossReported = false;
    connectionThread = std::this_thread::get_id();
    XSetErrorHandler(logAndIgnoreError);
    XSetIOErrorHandler(logIoError);
    XSetIOErrorExitHandler(connection, noteConnectionLost, nullptr);
    internLayerAtoms(connection);
    noteIdRange(connection);
    prepareCursors(connection);
    return connection;
}

bool onConnectionThread() {
    return connectionThread.load() == std::this_thread::get_id();
}

bool madeByThisConnection(unsigned long id) {
    const unsigned long mask = idMask;
    return mask != 0 && id != 0 && (id & ~mask) == idBase;
}

Atom internAtom(Display* display, const char* name) {
    if (display == nullptr)
        return None;
    if (display != connection)
        return XInternAtom(display, name, False);
    auto [slot, added] = atoms.try_emplace(name, None);
    if (added || slot->second == None)
        slot->second = XInternAtom(display, name, False);
    return slot->second;
}

WindowTreeNode queryTree(Display* display, Window window) {
    WindowTreeNode node;
    Window* children = nullptr;
    unsigned count = 0;
    node.ok = XQueryTree(display, window, &node.root, &node.parent, &children, &count) != 0;
    if (children != nullptr) {
        if (node.ok)
            node.children.assign(children, children + count);
        XFree(children);
    }
    return node;
}

// Errors are told apart by the serial of their request, so no round trip
// is needed to separate earlier requests' errors from the trapped ones.
void beginTrappingX11Errors(Display* display) {
    traps.push_back({NextRequest(display), false});
}

// Once the server's answer to the last trapped request has been read (a
// request with a reply has waited for it), every error of the trapped ones
// has been handled; only requests without replies need the round trip.
bool endTrappingX11Errors(Display* display) {
    const unsigned long last = NextRequest(display) - 1;
    if (last >= traps.back().firstRequest && LastKnownRequestProcessed(display) < last)
        XSync(display, False);
    const bool ok = !traps.back().failed;
    traps.pop_back();
    return ok;
}

bool openDisplay() {
    return x11Display() != nullptr;
}
