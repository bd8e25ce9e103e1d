// Watches a running program for hangs from outside: the main window's title,
// which the program rewrites on every tick of its timer, and the instance
// probe (0x81F7) sent across processes through the platform layer, answered
// by the main window with the same number. Driver thread only.
#pragma once

#include "tests/soak/SoakTally.h"

#include <X11/Xlib.h>
#include <chrono>

#undef None

class SoakWatch {
public:
    SoakWatch(Window mainWindow, SoakTally& tally);
    ~SoakWatch();
    SoakWatch(const SoakWatch&) = delete;
    SoakWatch& operator=(const SoakWatch&) = delete;

    // Takes the title writes seen so far; every probeEvery probes the window
    // once. A title still for stillLimit, or two probes in a row unanswered,
    // is a hang and a fault. Never blocks longer than the layer's bound for
    // one cross-process message.
    void check();
    // One probe now; true when the window answered 0x81F7. Its latency goes
    // to the tally.
    bool probe();
    long titleWrites() const { return writes_; }

private:
    void takeTitleWrites();

    Window window_;
    SoakTally& tally_;
    Display* display_;
    long writes_ = 0;
    int unanswered_ = 0;
    bool stillReported_ = false;
    std::chrono::steady_clock::time_point lastWrite_;
    std::chrono::steady_clock::time_point lastProbe_;
};
