#include "ads/libads.h"

// Exits with the answer of whichever libads.so the loader found, so that a
// test can see which one a program linked against the library gets.
int main() {
    return libads_show(nullptr, u"Quorvid", u"http://ads.example.com/ads/quorvid/ads.php");
}
