// Stores the window placement as the program does at exit, over and over,
// the two placements of writerPlacement in turn (index 1 first), until it is
// killed. Prints one line before the first write. The store is the one of
// XDG_CONFIG_HOME.
#include "app/AppGlobals.h"
#include "system/SettingsStore.h"
#include "tests/system/StoredPlacement.h"

#include <cstdio>

int main() {
    const WINDOWPLACEMENT placements[2] = {writerPlacement(0), writerPlacement(1)};
    std::puts("writing");
    std::fflush(stdout);
    for (unsigned long count = 1;; ++count) {
        appGlobals.placement = placements[count % 2];
        appGlobals.havePlacement = TRUE;
        saveSettings();
    }
}
