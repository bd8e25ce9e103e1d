#include "ads/libads.h"

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <sys/stat.h>

// A stand-in for the advertising library for the long runs: it refuses every
// close while the file named by SOAK_ADS_GATE exists, and once that file is
// gone hands each call to the real library (SOAK_REAL_LIBADS, a path), so
// that one run sees closes vetoed and still ends with the real library's
// answer. Built as libads.so in a folder of its own, put first on
// LD_LIBRARY_PATH. With SOAK_ADS_LOG set it appends one line per call to
// that file: "refused", "real N" with the real library's answer, or
// "no real library" (then it refuses, so that the run fails).
namespace {

using Show = int (*)(HWND, LPCWSTR, LPCWSTR);

void note(const char* text, int answer = -1) {
    const char* log = std::getenv("SOAK_ADS_LOG");
    FILE* file = log != nullptr ? std::fopen(log, "a") : nullptr;
    if (file == nullptr)
        return;
    if (answer >= 0)
        std::fprintf(file, "%s %d\n", text, answer);
    else
        std::fprintf(file, "%s\n", text);
    std::fclose(file);
}

bool gateClosed() {
    const char* gate = std::getenv("SOAK_ADS_GATE");
    struct stat status {};
    return gate != nullptr && stat(gate, &status) == 0;
}

// By its full path the real library loads beside this one under the same
// name; it stays loaded until the program ends.
Show realShow() {
    static Show show = [] {
        const char* path = std::getenv("SOAK_REAL_LIBADS");
        void* library = path != nullptr ? dlopen(path, RTLD_NOW | RTLD_LOCAL) : nullptr;
        return library != nullptr ? reinterpret_cast<Show>(dlsym(library, "libads_show")) : nullptr;
    }();
    return show;
}

} // namespace

int libads_show(HWND window, LPCWSTR productName, LPCWSTR address) {
    if (gateClosed()) {
        note("refused");
        return 2;
    }
    const Show show = realShow();
    if (show == nullptr || show == &libads_show) {
        note("no real library");
        return 2;
    }
    const int answer = show(window, productName, address);
    note("real", answer);
    return answer;
}
