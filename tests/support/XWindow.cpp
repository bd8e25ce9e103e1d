#include "tests/support/XWindow.h"

#include <X11/Xlib.h>
#include <stdexcept>

XWindow::XWindow(int width, int height) {
    static const bool threadsReady = XInitThreads() != 0;
    if (!threadsReady || (display_ = XOpenDisplay(nullptr)) == nullptr)
        throw std::runtime_error("no X display: run the tests through scripts/test");
    const int screen = DefaultScreen(display_);
    // Off screen, so that the video never covers a window whose pixels another
    // test, running at the same time on the same server, reads back.
    window_ = XCreateSimpleWindow(display_, RootWindow(display_, screen), -2000, -2000,
                                  static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                                  BlackPixel(display_, screen), BlackPixel(display_, screen));
    XMapWindow(display_, window_);
    XSync(display_, False);
}

XWindow::~XWindow() {
    XDestroyWindow(display_, window_);
    XCloseDisplay(display_);
}
