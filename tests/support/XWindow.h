// A plain X11 window on the test display, for libvlc to draw into. Xlib is
// initialised for threads first, as libvlc's video output needs. The header
// keeps X11's macros out of the tests that use it.
#pragma once

#include "platform/types.h"

struct _XDisplay;

class XWindow {
public:
    // A mapped window at (x, y) on the root window.
    XWindow(int width = 320, int height = 240, int x = 0, int y = 0);
    ~XWindow();
    XWindow(const XWindow&) = delete;
    XWindow& operator=(const XWindow&) = delete;

    _XDisplay* display() const { return display_; }
    unsigned long window() const { return window_; }
    HWND handle() const { return hwndFromXid(window_); }

private:
    _XDisplay* display_ = nullptr;
    unsigned long window_ = 0;
};
