#include "tests/support/XWindow.h"

#include <X11/Xlib.h>
#include <stdexcept>

XWindow::XWindow(int width, int height, int x, int y) {
    static const bool threadsReady = XInitThreads() != 0;
    if (!threadsReady || (display_ = XOpenDisplay(nullptr)) == nullptr)
        throw std::runtime_error("no X display: run the tests through scripts/test");
    const int screen = DefaultScreen(display_);
    window_ = XCreateSimpleWindow(display_, RootWindow(display_, screen), x, y,
                                  static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                                  BlackPixel(display_, screen), BlackPixel(display_, screen));
    XMapWindow(display_, window_);
    XSync(display_, False);
}

XWindow::~XWindow() {
    XDestroyWindow(display_, window_);
    XCloseDisplay(display_);
}
