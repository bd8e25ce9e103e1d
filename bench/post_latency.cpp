// How long a message posted from another thread takes to reach the window
// procedure of an idle loop.
//
// Needs an X display; run on an X server of its own, from the source tree:
//   . scripts/xvfb.sh && start_xvfb && build/<dir>/bench/bench_post_latency [count]
// A second thread posts 3000 messages (or the count given) carrying their
// send time, each once the previous one was handled and after a pause of 1
// to 3 ms, so the loop is asleep in its wait each time. Prints the median,
// 90th and 99th percentile from PostMessageW to the window procedure in
// microseconds (target: median under 1 ms), and the same figures for the
// reference measured in the same run: waking a thread blocked in poll() on
// an eventfd, with no message queue in between.
#include "platform/messages.h"
#include "platform/window.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <random>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr UINT kTimed = WM_USER + 1;
constexpr UINT kDone = WM_USER + 2;

std::vector<double> latencies;
std::atomic<int> handled{0};

std::int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
        .count();
}

LRESULT procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kTimed) {
        latencies.push_back((nowNs() - static_cast<std::int64_t>(wParam)) / 1000.0);
        handled.fetch_add(1, std::memory_order_release);
        return 0;
    }
    if (message == kDone) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Sleeps 1 to 3 ms, then waits until `done` reaches `count`, then sends.
template <typename Send>
void paced(int count, const std::atomic<int>& done, Send send) {
    std::mt19937 random(42);
    std::uniform_int_distribution<int> pause(1000, 3000);
    for (int i = 0; i < count; ++i) {
        while (done.load(std::memory_order_acquire) < i)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
        send();
    }
}

std::vector<double> queueLatencies(int count) {
    WNDCLASSEXW info{};
    info.cbSize = sizeof info;
    info.lpfnWndProc = procedure;
    info.lpszClassName = u"PostLatencyBench";
    RegisterClassExW(&info);
    const HWND window = CreateWindowExW(0, u"PostLatencyBench", u"latency", WS_POPUP, 0, 0, 100,
                                        100, nullptr, nullptr, nullptr, nullptr);
    if (window == nullptr)
        return {};
    std::thread sender([&] {
        paced(count, handled,
              [&] { PostMessageW(window, kTimed, static_cast<WPARAM>(nowNs()), 0); });
        PostMessageW(window, kDone, 0, 0);
    });
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        DispatchMessageW(&message);
    sender.join();
    DestroyWindow(window);
    return latencies;
}

std::vector<double> eventfdLatencies(int count) {
    const int fd = eventfd(0, EFD_CLOEXEC);
    std::atomic<std::int64_t> sentAt{0};
    std::atomic<int> woken{0};
    std::vector<double> out;
    std::thread waiter([&] {
        for (int i = 0; i < count; ++i) {
            pollfd entry{fd, POLLIN, 0};
            poll(&entry, 1, -1);
            const std::int64_t now = nowNs();
            std::uint64_t value = 0;
            if (read(fd, &value, sizeof value) != sizeof value)
                break;
            out.push_back((now - sentAt.load(std::memory_order_acquire)) / 1000.0);
            woken.fetch_add(1, std::memory_order_release);
        }
    });
    paced(count, woken, [&] {
        sentAt.store(nowNs(), std::memory_order_release);
        const std::uint64_t one = 1;
        if (write(fd, &one, sizeof one) != sizeof one)
            std::perror("eventfd write");
    });
    waiter.join();
    close(fd);
    return out;
}

void report(const char* name, std::vector<double> values) {
    if (values.empty()) {
        std::printf("%-28s no samples\n", name);
        return;
    }
    std::sort(values.begin(), values.end());
    const auto at = [&](double q) { return values[static_cast<size_t>(q * (values.size() - 1))]; };
    std::printf("%-28s n=%zu  median %7.1f us  p90 %7.1f us  p99 %7.1f us\n", name, values.size(),
                at(0.5), at(0.9), at(0.99));
}

} // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 3000;
    if (count <= 0) {
        std::fprintf(stderr, "usage: %s [count > 0]\n", argv[0]);
        return 2;
    }
    const std::vector<double> queue = queueLatencies(count);
    if (queue.empty()) {
        std::fprintf(stderr, "no window (is DISPLAY set?)\n");
        return 1;
    }
    report("PostMessageW to the window", queue);
    report("eventfd wake (reference)", eventfdLatencies(count));
    std::printf("target: median of PostMessageW under 1000 us\n");
    return 0;
}
