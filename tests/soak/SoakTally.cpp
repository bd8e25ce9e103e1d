#include "tests/soak/SoakTally.h"

#include <algorithm>
#include <cstdio>

namespace {

double milliseconds(std::chrono::microseconds value) {
    return static_cast<double>(value.count()) / 1000.0;
}

// The value below which share of the sorted values lie.
std::chrono::microseconds percentile(const std::vector<std::chrono::microseconds>& sorted,
                                     double share) {
    const auto index = static_cast<std::size_t>(share * static_cast<double>(sorted.size() - 1));
    return sorted[index];
}

} // namespace

void SoakTally::fault(const std::string& text) {
    faults_.push_back(text);
    std::fprintf(stderr, "soak: FAULT: %s\n", text.c_str());
}

void SoakTally::print(std::chrono::seconds ran) const {
    long total = 0;
    std::printf("soak: %lld s, actions per kind:\n", static_cast<long long>(ran.count()));
    for (const auto& [action, times] : actions_) {
        std::printf("  %-22s %6ld\n", action.c_str(), times);
        total += times;
    }
    std::printf("  %-22s %6ld\n", "total", total);
    if (!probes_.empty()) {
        std::vector<std::chrono::microseconds> sorted = probes_;
        std::sort(sorted.begin(), sorted.end());
        std::printf("soak: probes %zu, latency ms: median %.2f, p99 %.2f, worst %.2f\n",
                    sorted.size(), milliseconds(percentile(sorted, 0.5)),
                    milliseconds(percentile(sorted, 0.99)), milliseconds(sorted.back()));
    }
    std::printf("soak: faults %zu\n", faults_.size());
    for (const std::string& text : faults_)
        std::printf("  %s\n", text.c_str());
}
