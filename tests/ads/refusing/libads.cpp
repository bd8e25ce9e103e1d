#include "ads/libads.h"

// A stand-in for the advertising library that refuses every close. It is
// built as libads.so in a folder of its own, so that a test can put that
// folder first on LD_LIBRARY_PATH in place of the real library.
int libads_show(HWND window, LPCWSTR productName, LPCWSTR address) {
    static_cast<void>(window);
    static_cast<void>(productName);
    static_cast<void>(address);
    return 2;
}
