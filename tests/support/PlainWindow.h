// Windows of the program that only run the default procedure, for tests that
// need a real window of ours and nothing more.
#pragma once

#include "platform/messages.h"
#include "platform/window.h"

// A new window of a class with DefWindowProcW, registered on first use; null
// when none can be made (no display).
inline HWND createPlainWindow(DWORD style, int x, int y, int width, int height,
                              HWND parent = nullptr, HINSTANCE instance = nullptr,
                              LPCWSTR title = u"") {
    static const bool registered = [] {
        WNDCLASSEXW info{};
        info.cbSize = sizeof info;
        info.lpfnWndProc = DefWindowProcW;
        info.lpszClassName = u"QuorvidTestPlain";
        return RegisterClassExW(&info) != 0;
    }();
    (void)registered;
    return CreateWindowExW(0, u"QuorvidTestPlain", title, style, x, y, width, height, parent,
                           nullptr, instance, nullptr);
}
