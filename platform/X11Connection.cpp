/*
 * Keeps one process-wide X connection, opened on first use, and installs an error handler that
 * logs X errors instead of letting Xlib exit. Between beginTrappingX11Errors and
 * endTrappingX11Errors errors are only recorded. Traps nest, and any error since the outermost
 * begin makes each end return false.
 */
#include "platform/X11Connection.h"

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

} // namespace

Display* x11Display() {
    if (connection != nullptr)
        return connection;
    // Evaluated once per process; if XInitThreads fails, every later call returns null.
    static const bool threadsReady = XInitThreads() != 0;
    if (!threadsReady)
        return nullptr;
    connection = XOpenDisplay(nullptr);
    if (connection != nullptr)
        XSetErrorHandler(logAndIgnoreError);
    return connection;
}

void closeX11Display() {
    if (connection == nullptr)
        return;
    XCloseDisplay(connection);
    connection = nullptr;
}

void beginTrappingX11Errors(Display* display) {
    // Syncing first delivers errors from earlier requests, so they are logged rather than counted
    // by this trap.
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
