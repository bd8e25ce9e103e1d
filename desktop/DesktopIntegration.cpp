#include "desktop/DesktopIntegration.h"

namespace {

std::unique_ptr<DesktopIntegration>& current() {
    static std::unique_ptr<DesktopIntegration> integration;
    return integration;
}

} // namespace

void DesktopIntegration::start(HWND) {
    if (current() != nullptr)
        return;
    current().reset(new DesktopIntegration());
    current()->connect();
    current()->check();
}

void DesktopIntegration::end() {
    // Taken out first: the bus's last turn must not find it again.
    std::unique_ptr<DesktopIntegration> ending = std::move(current());
    if (ending == nullptr)
        return;
    ending->inhibitor_.setWanted(false);
    ending->bus_.close();
}

void DesktopIntegration::playbackMayHaveChanged() {
    if (current() != nullptr)
        current()->check();
}

DesktopIntegration::DesktopIntegration() : inhibitor_(bus_) {}

DesktopIntegration::~DesktopIntegration() = default;

void DesktopIntegration::connect() {
    bus_.setLostHandler([this] { busLost(); });
    if (!bus_.open())
        return;
    inhibitor_.watchService();
    bus_.rearm();
}

void DesktopIntegration::check() {
    inhibitor_.setWanted(PlaybackSnapshot::take().showsVideo());
    bus_.rearm();
}

// The bus took the service's hold with it.
void DesktopIntegration::busLost() {
    inhibitor_.busLost();
}
