#include "platform/core/X11Connection.h"

#include <cstdio>

namespace {

Display* connection = nullptr;
int trapDepth = 0;
bool trappedError = false;

int logAndIgnoreError(Display* display, XErrorEvent* error) {
    if (trapDepth > 0) {
        trappedError = true;
        return 0;
    }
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

int logIoError(Display*) {
    std::fprintf(stderr, "X connection lost\n");
    return 0;
}

// Called instead of exit(): the broken connection is left alone (closing it
// would only fail again) and the message loop sees the loss.
void noteConnectionLost(Display* display, void*) {
    if (display == connection) {
        connection = nullptr;
        lost = true;
    }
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
    static const bool threadsReady = XInitThreads() != 0;
    if (!threadsReady)
        return nullptr;
    connection = XOpenDisplay(nullptr);
    if (connection == nullptr)
        return nullptr;
    lost = false;
    lossReported = false;
    XSetErrorHandler(logAndIgnoreError);
    XSetIOErrorHandler(logIoError);
    XSetIOErrorExitHandler(connection, noteConnectionLost, nullptr);
    return connection;
}

void beginTrappingX11Errors(Display* display) {
    XSync(display, False);
    if (trapDepth++ == 0)
        trappedError = false;
}

bool endTrappingX11Errors(Display* display) {
    XSync(display, False);
    const bool ok = !trappedError;
    if (--trapDepth == 0)
        trappedError = false;
    return ok;
}
