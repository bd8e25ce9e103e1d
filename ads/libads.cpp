#include "ads/libads.h"

// No advertising is shown and nobody is contacted: the answer is always that
// the close may go on.
int libads_show(HWND window, LPCWSTR productName, LPCWSTR address) {
    static_cast<void>(window);
    static_cast<void>(productName);
    static_cast<void>(address);
    return 0;
}
