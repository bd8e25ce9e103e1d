// A second process for the cross-process SendMessageW tests: makes a
// top-level window, prints its id, then either answers messages from its
// loop ("answer": 0x81F7 with 0x81F7, WM_APP + 1 with the sum of its
// parameters, WM_APP + 3 closes) or never runs its loop ("silent").
#include "platform/messages.h"
#include "platform/window.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

LRESULT answer(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == 0x81F7)
        return 0x81F7;
    if (message == WM_APP + 1)
        return static_cast<LRESULT>(wParam + static_cast<WPARAM>(lParam));
    if (message == WM_APP + 3)
        DestroyWindow(window);
    if (message == WM_DESTROY)
        PostQuitMessage(0);
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

int main(int argc, char** argv) {
    WNDCLASSEXW info{};
    info.cbSize = sizeof info;
    info.lpfnWndProc = answer;
    info.lpszClassName = u"Answerer";
    RegisterClassExW(&info);
    const HWND window = CreateWindowExW(0, u"Answerer", u"answerer", WS_POPUP, 0, 0, 10, 10,
                                        nullptr, nullptr, nullptr, nullptr);
    if (window == nullptr)
        return 1;
    std::printf("%lu\n", xidFromHwnd(window));
    std::fflush(stdout);
    if (argc > 1 && std::strcmp(argv[1], "silent") == 0) {
        pause();
        return 0;
    }
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0))
        DispatchMessageW(&message);
    return 0;
}
