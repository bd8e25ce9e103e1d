#include "desktop/DesktopIntegration.h"

namespace {

std::unique_ptr<DesktopIntegration>& current() {
    static std::unique_ptr<DesktopIntegration> integration;
    return integration;
}

} // namespace

void DesktopIntegration::start(HWND mainWindow) {
    if (current() != nullptr)
        return;
    current().reset(new DesktopIntegration(mainWindow));
    current()->connect();
    current()->check();
}

void DesktopIntegration::end() {
    // Taken out first: the bus's last turn must not find it again.
    std::unique_ptr<DesktopIntegration> ending = std::move(current());
    if (ending == nullptr)
        return;
    ending->commands_.close();
    ending->inhibitor_.setWanted(false);
    ending->bus_.close();
}

void DesktopIntegration::playbackMayHaveChanged() {
    if (current() != nullptr)
        current()->check();
}

DesktopIntegration::DesktopIntegration(HWND mainWindow)
    : inhibitor_(bus_), commands_(mainWindow, [] { playbackMayHaveChanged(); }) {}

DesktopIntegration::~DesktopIntegration() = default;

void DesktopIntegration::connect() {
    bus_.setLostHandler([this] { busLost(); });
    if (!bus_.open())
        return;
    inhibitor_.watchService();
    mpris_ = std::make_unique<MprisService>(bus_, commands_);
    if (!mpris_->publish())
        mpris_.reset();
    bus_.rearm();
}

void DesktopIntegration::check() {
    const PlaybackSnapshot now = PlaybackSnapshot::take();
    const unsigned changes = changesBetween(last_, now);
    inhibitor_.setWanted(now.showsVideo());
    if (mpris_ != nullptr)
        mpris_->player().playbackChanged(last_, now, changes);
    last_ = now;
    bus_.rearm();
}

// The bus took the service's hold and the remote control with it.
void DesktopIntegration::busLost() {
    inhibitor_.busLost();
    mpris_.reset();
}
