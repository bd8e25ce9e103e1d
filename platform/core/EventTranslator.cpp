#include "platform/core/EventTranslator.h"

#include "platform/core/Cursor.h"
#include "platform/core/Focus.h"
#include "platform/core/InterProcess.h"
#include "platform/core/Keyboard.h"
#include "platform/core/MessageQueue.h"
#include "platform/core/Mouse.h"
#include "platform/core/Paint.h"
#include "platform/core/WindowTable.h"
#include "platform/core/X11Connection.h"
#include "platform/dnd/Dnd.h"
#include "platform/window_state/WindowStateHooks.h"

namespace {

// The manager asks whether the user-interface thread still takes messages:
// that this thread reads the ping is the answer, so it goes back at once,
// from nested modal loops too. A ping for a window that is not one of our
// top-level windows is not the manager's.
void answerPing(const XClientMessageEvent& ping) {
    const WindowRecord* pinged = findWindow(hwndFromXid(static_cast<Window>(ping.data.l[2])));
    if (pinged == nullptr || (pinged->style & WS_CHILD) != 0)
        return;
    const Window root = DefaultRootWindow(ping.display);
    XEvent reply{};
    reply.xclient = ping;
    reply.xclient.window = root;
    XSendEvent(ping.display, root, False, SubstructureNotifyMask | SubstructureRedirectMask,
               &reply);
    XFlush(ping.display);
}

void translateClientMessage(XClientMessageEvent& event) {
    if (findWindow(hwndFromXid(event.window)) == nullptr || event.format != 32 ||
        event.message_type != internAtom(event.display, "WM_PROTOCOLS"))
        return;
    const auto protocol = static_cast<Atom>(event.data.l[0]);
    if (protocol == internAtom(event.display, "WM_DELETE_WINDOW"))
        enqueueMessage(
            MSG{hwndFromXid(event.window), WM_SYSCOMMAND, SC_CLOSE, 0, messageTime(), {}});
    else if (protocol == internAtom(event.display, "_NET_WM_PING"))
        answerPing(event);
}

void translateExpose(const XExposeEvent& event) {
    const RECT rect{event.x, event.y, event.x + event.width, event.y + event.height};
    invalidateFromExpose(hwndFromXid(event.window), rect);
}

// A top-level window gaining X focus takes the keyboard focus, unless it
// already sits inside it.
void translateFocusIn(const XFocusChangeEvent& event) {
    const HWND window = hwndFromXid(event.window);
    const WindowRecord* record = findWindow(window);
    if (record == nullptr || (record->style & WS_CHILD) != 0 || event.detail == NotifyPointer ||
        event.detail == NotifyInferior)
        return;
    const HWND focus = GetFocus();
    if (focus == nullptr || topLevelOf(focus) != window)
        moveFocus(window);
}

void translateConfigure(const XConfigureEvent& event) {
    if (event.event != event.window || findWindow(hwndFromXid(event.window)) == nullptr)
        return;
    windowGeometryChanged(hwndFromXid(event.window), event.x, event.y, event.width, event.height);
}

void translateStructureEvent(XEvent& event) {
    switch (event.type) {
    case ConfigureNotify:
        translateConfigure(event.xconfigure);
        break;
    case CreateNotify:
        if (findWindow(hwndFromXid(event.xcreatewindow.parent)))
            noteForeignChild(event.xcreatewindow.window);
        break;
    case ReparentNotify:
        if (findWindow(hwndFromXid(event.xreparent.parent)))
            noteForeignChild(event.xreparent.window);
        break;
    case DestroyNotify:
        windowDestroyedOnServer(hwndFromXid(event.xdestroywindow.window));
        break;
    default:
        break;
    }
}

void translateX11Event(XEvent& event) {
    if (handleXdndEvent(event) || windowStateX11Event(event))
        return;
    switch (event.type) {
    case KeyPress:
    case KeyRelease:
        translateKeyEvent(event.xkey);
        break;
    case ButtonPress:
    case ButtonRelease:
        translateButtonEvent(event.xbutton);
        break;
    case MotionNotify:
        translateMotionEvent(event.xmotion);
        break;
    case EnterNotify:
        noteCrossingEvent(event.xcrossing);
        break;
    case Expose:
        translateExpose(event.xexpose);
        break;
    case FocusIn:
        translateFocusIn(event.xfocus);
        break;
    case ClientMessage:
        if (!handleInterProcessEvent(event))
            translateClientMessage(event.xclient);
        break;
    default:
        translateStructureEvent(event);
        break;
    }
}

} // namespace

void pumpX11Events(Display* display) {
    while (XPending(display) > 0 && currentX11Display() == display) {
        XEvent event;
        XNextEvent(display, &event);
        if (currentX11Display() != display)
            break; // the connection broke while reading: the event is not real
        if (XFilterEvent(&event, None))
            continue;
        translateX11Event(event);
    }
}
