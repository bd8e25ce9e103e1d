#include "tests/soak/SanitizerReports.h"

#include <sstream>

namespace {

// The lines each sanitizer opens a report with. UBSan's "runtime error"
// follows the source position on the same line.
constexpr const char* kOpenings[] = {
    "ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "WARNING: ThreadSanitizer",
    "ERROR: ThreadSanitizer",  ": runtime error: ",    "ERROR: UndefinedBehaviorSanitizer"};

bool opensReport(const std::string& line) {
    for (const char* opening : kOpenings)
        if (line.find(opening) != std::string::npos)
            return true;
    return false;
}

} // namespace

std::vector<std::string> sanitizerReports(const std::string& text) {
    std::vector<std::string> reports;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (opensReport(line))
            reports.push_back(line);
    return reports;
}
