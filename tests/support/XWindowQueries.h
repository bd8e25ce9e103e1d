// Reading other clients' windows, as the tests and benchmarks that watch a
// program from outside do. Each call is one or two requests; a window that
// has gone reads as empty, provided the caller's error handler ignores the
// error it causes.
#pragma once

#include <X11/Xlib.h>
#include <vector>

// gtest's parameterised tests name a type None.
#undef None

// One CARDINAL of a window property (_NET_WM_PID); -1 when absent.
long cardinalProperty(Display* display, Window window, const char* name);
// The window's children, bottom first.
std::vector<Window> childrenOf(Display* display, Window window);
// Mapped, with every ancestor mapped.
bool isViewable(Display* display, Window window);
