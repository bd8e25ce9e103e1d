#include "ads/libads.h"

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

// A stand-in for the advertising library for the long runs: it refuses every
// close while the file named by SOAK_ADS_GATE exists, and once that file is
// gone answers as the real library does, so that one run sees closes vetoed
// and still ends with a clean close. Built as libads.so in a folder of its
// own, put first on LD_LIBRARY_PATH. With SOAK_ADS_LOG set it appends one
// line per call to that file: "refused" or "allowed".
int libads_show(HWND window, LPCWSTR productName, LPCWSTR address) {
    static_cast<void>(window);
    static_cast<void>(productName);
    static_cast<void>(address);
    const char* gate = std::getenv("SOAK_ADS_GATE");
    struct stat status {};
    const bool refuse = gate != nullptr && stat(gate, &status) == 0;
    if (const char* log = std::getenv("SOAK_ADS_LOG")) {
        if (FILE* file = std::fopen(log, "a")) {
            std::fputs(refuse ? "refused\n" : "allowed\n", file);
            std::fclose(file);
        }
    }
    return refuse ? 2 : 0;
}
