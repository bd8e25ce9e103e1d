// The soak fails on what the sanitizers write, and only on that: the
// engine's and the program's ordinary messages share the same stream.
#include "tests/soak/SanitizerReports.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* name;
    const char* text;
    std::vector<std::string> reports;
};

const Case kCases[] = {
    {"address",
     "==4242==ERROR: AddressSanitizer: heap-use-after-free on address 0x602000000010\n"
     "READ of size 4 at 0x602000000010 thread T0\n",
     {"==4242==ERROR: AddressSanitizer: heap-use-after-free on address 0x602000000010"}},
    {"leak",
     "\n=================================================================\n"
     "==77==ERROR: LeakSanitizer: detected memory leaks\n\nDirect leak of 24 byte(s)\n",
     {"==77==ERROR: LeakSanitizer: detected memory leaks"}},
    {"undefined",
     "app/MainWindow.cpp:40:12: runtime error: signed integer overflow: 2147483647 + 1\n",
     {"app/MainWindow.cpp:40:12: runtime error: signed integer overflow: 2147483647 + 1"}},
    {"thread",
     "==================\nWARNING: ThreadSanitizer: data race (pid=9)\n  Write of size 8\n"
     "==================\nWARNING: ThreadSanitizer: lock-order-inversion (pid=9)\n",
     {"WARNING: ThreadSanitizer: data race (pid=9)",
      "WARNING: ThreadSanitizer: lock-order-inversion (pid=9)"}},
    {"engine and program messages",
     "[00007f0000000c80] main decoder error: Codec `undf' (Undefined) is not supported.\n"
     "[00007f0000000c80] avi demux error: no key frame set for track 0\n"
     "quorvid: cannot open the X display (is DISPLAY set?)\n"
     "ThreadSanitizer: reported 0 warnings\n",
     {}},
    {"nothing", "", {}},
};

class SanitizerReports : public testing::TestWithParam<Case> {};

TEST_P(SanitizerReports, FindsTheFirstLineOfEachReport) {
    EXPECT_EQ(sanitizerReports(GetParam().text), GetParam().reports);
}

INSTANTIATE_TEST_SUITE_P(Texts, SanitizerReports, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& param) {
                             std::string name = param.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

} // namespace
