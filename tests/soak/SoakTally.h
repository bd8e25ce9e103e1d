// What a soak run did and saw: actions performed per kind, probe latencies,
// the faults found. Printed as a table at the end of the run.
#pragma once

#include <chrono>
#include <map>
#include <string>
#include <vector>

class SoakTally {
public:
    void count(const std::string& action, long times = 1) { actions_[action] += times; }
    void probe(std::chrono::microseconds latency) { probes_.push_back(latency); }
    // A fault fails the run; the text says what and where.
    void fault(const std::string& text);

    bool failed() const { return !faults_.empty(); }
    std::size_t faultCount() const { return faults_.size(); }
    // The table of actions, the probe latencies (count, median, 99th
    // percentile, worst) and every fault, on standard output.
    void print(std::chrono::seconds ran) const;

private:
    std::map<std::string, long> actions_;
    std::vector<std::chrono::microseconds> probes_;
    std::vector<std::string> faults_;
};
