// What an idle window with the user-interface timer costs.
//
// Needs an X display; run on an X server of its own, from the source tree:
//   . scripts/xvfb.sh && start_xvfb && build/<dir>/bench/bench_idle_timer [seconds]
// Shows a window with one 260 ms timer and runs the message loop for 30
// seconds (or the seconds given), then prints the CPU time the process used
// meanwhile (user + system, from getrusage) as a percentage of one core
// (target: under 0.2 %), and how many WM_TIMER arrived against the number
// expected. Build it without sanitizers (the default RelWithDebInfo) for
// figures worth comparing.
#include "platform/messages.h"
#include "platform/window.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

namespace {

constexpr UINT_PTR kUiTimer = 100;
constexpr UINT kPeriodMs = 260;
constexpr UINT_PTR kEndTimer = 101;

long ticks = 0;

LRESULT procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER && wParam == kUiTimer) {
        ++ticks;
        return 0;
    }
    if (message == WM_TIMER && wParam == kEndTimer) {
        KillTimer(window, kEndTimer);
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

HWND makeWindow() {
    WNDCLASSEXW info{};
    info.cbSize = sizeof info;
    info.lpfnWndProc = procedure;
    info.lpszClassName = u"IdleTimerBench";
    RegisterClassExW(&info);
    return CreateWindowExW(0, u"IdleTimerBench", u"idle", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50,
                           640, 480, nullptr, nullptr, nullptr, nullptr);
}

} // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 30;
    if (seconds <= 0) {
        std::fprintf(stderr, "usage: %s [seconds > 0]\n", argv[0]);
        return 2;
    }
    const HWND window = makeWindow();
    if (window == nullptr) {
        std::fprintf(stderr, "no window (is DISPLAY set?)\n");
        return 1;
    }
    const double cpuBefore = cpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    SetTimer(window, kUiTimer, kPeriodMs, nullptr);
    SetTimer(window, kEndTimer, static_cast<UINT>(seconds) * 1000, nullptr);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = cpuSeconds() - cpuBefore;
    std::printf("idle loop with a %u ms timer for %.1f s\n", kPeriodMs, wall);
    std::printf("cpu: %.3f s = %.3f %% of one core (target < 0.2 %%)\n", cpu, 100.0 * cpu / wall);
    std::printf("WM_TIMER: %ld received, %ld expected\n", ticks,
                static_cast<long>(wall * 1000 / kPeriodMs));
    DestroyWindow(window);
    return 0;
}
