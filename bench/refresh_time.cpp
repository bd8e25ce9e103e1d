// One time refresh of the control bar: the time bar drawn into the compose
// buffer and the two slider strips put on screen.
//
// Run on an X server of its own:
//   . scripts/xvfb.sh && start_xvfb && build/<dir>/bench/bench_refresh_time
// Prints the median and 99th percentile of PlayBar::refreshTime on a bar 1920
// pixels wide (target: median under 0.5 ms). Each refresh ends with the
// window device context's release, which waits for the server, so the
// server's drawing is counted.
#include "app/AppGlobals.h"
#include "platform/commctrl.h"
#include "platform/messages.h"
#include "platform/resources.h"
#include "platform/window.h"
#include "platform/window_state.h"
#include "ui/controlbar/PlayBar.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kRounds = 2000;

HWND makeMainWindow() {
    WNDCLASSEXW info{};
    info.cbSize = sizeof info;
    info.lpfnWndProc = DefWindowProcW;
    info.lpszClassName = u"QuorvidBenchMain";
    RegisterClassExW(&info);
    return CreateWindowExW(0, u"QuorvidBenchMain", u"bench", WS_POPUP | WS_VISIBLE, 0, 0, kWidth,
                           200, nullptr, nullptr, nullptr, nullptr);
}

// Lets the windows map and paint.
void settle() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, nullptr);
    runNestedLoop([&] { return std::chrono::steady_clock::now() > until; });
    KillTimer(nullptr, timer);
}

PlayBar* makeBar() {
    const INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&init);
    appGlobals.hInstance = GetModuleHandleW(nullptr);
    appGlobals.mainWindow = makeMainWindow();
    PlayBar* bar = PlayBar::instance();
    if (appGlobals.mainWindow == nullptr || bar == nullptr ||
        !bar->create(appGlobals.hInstance, appGlobals.mainWindow))
        return nullptr;
    bar->initControls();
    MoveWindow(bar->window(), 0, 100, kWidth, bar->barHeight(), TRUE);
    settle();
    return bar;
}

} // namespace

int main() {
    PlayBar* bar = makeBar();
    if (bar == nullptr) {
        std::fprintf(stderr, "refresh_time: no X display or no bar\n");
        return 1;
    }
    std::vector<double> times;
    for (int round = 0; round < kRounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        bar->refreshTime();
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        times.push_back(took.count());
    }
    std::sort(times.begin(), times.end());
    std::printf("refreshTime on a %d-pixel bar, %d runs: median %.3f ms, p99 %.3f ms "
                "(target: median under 0.5 ms)\n",
                kWidth, kRounds, times[kRounds / 2], times[kRounds * 99 / 100]);
    bar->destroyWindows();
    PlayBar::release();
    DestroyWindow(appGlobals.mainWindow);
    return 0;
}
