#include "tests/soak/SoakWatch.h"

// Only after the driver's X11 includes: the layer's types name no X macros.
#include "platform/messages.h"
#include "system/InstanceHandOff.h"

#include <string>

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kProbeEvery = std::chrono::seconds(2);
// The timer rewrites the title about four times a second; a busy machine
// under the sanitizers may hold it back for a while, never this long.
constexpr auto kStillLimit = std::chrono::seconds(20);

} // namespace

SoakWatch::SoakWatch(Window mainWindow, SoakTally& tally)
    : window_(mainWindow), tally_(tally), display_(XOpenDisplay(nullptr)), lastWrite_(Clock::now()),
      lastProbe_(Clock::now()) {
    if (display_ == nullptr)
        return;
    XSelectInput(display_, window_, PropertyChangeMask);
    XSync(display_, False);
}

SoakWatch::~SoakWatch() {
    if (display_ != nullptr)
        XCloseDisplay(display_);
}

void SoakWatch::takeTitleWrites() {
    if (display_ == nullptr)
        return;
    const Atom name = XInternAtom(display_, "_NET_WM_NAME", False);
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type == PropertyNotify && event.xproperty.window == window_ &&
            event.xproperty.atom == name) {
            ++writes_;
            lastWrite_ = Clock::now();
            stillReported_ = false;
        }
    }
}

bool SoakWatch::probe() {
    const auto start = Clock::now();
    const LRESULT answer = SendMessageW(hwndFromXid(window_), WMU_INSTANCE_PROBE, 0, 0);
    tally_.probe(std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start));
    tally_.count("probe");
    return answer == static_cast<LRESULT>(WMU_INSTANCE_PROBE);
}

void SoakWatch::check() {
    takeTitleWrites();
    const auto now = Clock::now();
    if (now - lastWrite_ > kStillLimit && !stillReported_) {
        tally_.fault(
            "the title was not written for " +
            std::to_string(
                std::chrono::duration_cast<std::chrono::seconds>(now - lastWrite_).count()) +
            " s");
        stillReported_ = true;
    }
    if (now - lastProbe_ < kProbeEvery)
        return;
    lastProbe_ = now;
    const bool answered = probe();
    unanswered_ = answered ? 0 : unanswered_ + 1;
    if (!answered)
        tally_.count("probe unanswered");
    if (unanswered_ == 2)
        tally_.fault("the main window left two probes in a row unanswered");
}
