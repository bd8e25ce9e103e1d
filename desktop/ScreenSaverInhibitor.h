// Holds the screen saver and display power saving off while it is wanted:
// through the session's screen-saver service (org.freedesktop.ScreenSaver)
// when one owns that name, otherwise through the X server's own suspension.
// A service that refuses or vanishes, or a bus that goes away, hands over to
// the X server while still wanted. User-interface thread only.
#pragma once

#include "desktop/SessionBus.h"

#include <cstdint>

class ScreenSaverInhibitor {
public:
    static constexpr const char* kApplicationName = "Quorvid";
    static constexpr const char* kReason = "Playing a video";

    // bus may be closed, or close later; it must outlive this object.
    explicit ScreenSaverInhibitor(SessionBus& bus);
    ~ScreenSaverInhibitor();
    ScreenSaverInhibitor(const ScreenSaverInhibitor&) = delete;
    ScreenSaverInhibitor& operator=(const ScreenSaverInhibitor&) = delete;

    // Starts following the service's owner on the bus; call once the bus is
    // open.
    void watchService();
    // Holds off (true) or lets go (false). Repeating a value changes nothing.
    // Never waits for the bus.
    void setWanted(bool wanted);
    // The bus is gone: whatever the service held is gone with it.
    void busLost();
    bool wanted() const { return wanted_; }

private:
    enum class Hold { None, Asking, Service, Server };

    static int inhibitReplied(sd_bus_message* reply, void* context, sd_bus_error*);
    static int ownerChanged(sd_bus_message* signal, void* context, sd_bus_error*);
    void askService();
    void releaseService();
    void holdWithServer();
    void onInhibitReply(sd_bus_message* reply);
    void onServiceGone();

    SessionBus& bus_;
    bool wanted_ = false;
    Hold hold_ = Hold::None;
    std::uint32_t cookie_ = 0;
};
