#include "ads/libads.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The text's ASCII characters; others as '?'.
std::string ascii(LPCWSTR text) {
    std::string out;
    for (; text != nullptr && *text != 0; ++text)
        out += *text < 0x80 ? static_cast<char>(*text) : '?';
    return out;
}

} // namespace

// A stand-in for the advertising library that refuses every close. It is
// built as libads.so in a folder of its own, so that a test can put that
// folder first on LD_LIBRARY_PATH in place of the real library. With
// ADS_REFUSING_LOG set it appends one line per call to that file: the
// product name and the address, so that a test sees each close request.
int libads_show(HWND window, LPCWSTR productName, LPCWSTR address) {
    static_cast<void>(window);
    if (const char* log = std::getenv("ADS_REFUSING_LOG")) {
        if (FILE* file = std::fopen(log, "a")) {
            std::fprintf(file, "%s %s\n", ascii(productName).c_str(), ascii(address).c_str());
            std::fclose(file);
        }
    }
    return 2;
}
