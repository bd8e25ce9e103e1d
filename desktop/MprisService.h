// The program as an MPRIS 2.2 media player on the session bus: the object
// /org/mpris/MediaPlayer2 with the root interface (identity, Raise, Quit)
// and the player interface (MprisPlayer), under the name
// org.mpris.MediaPlayer2.quorvid, or org.mpris.MediaPlayer2.quorvid.
// instance<pid> when another instance owns that one already. User-interface
// thread only.
#pragma once

#include "desktop/MprisPlayer.h"
#include "desktop/RemoteCommands.h"
#include "desktop/SessionBus.h"

#include <string>
#include <systemd/sd-bus.h>

class MprisService {
public:
    static constexpr const char* kObjectPath = "/org/mpris/MediaPlayer2";
    static constexpr const char* kInterface = "org.mpris.MediaPlayer2";
    static constexpr const char* kName = "org.mpris.MediaPlayer2.quorvid";

    // bus and commands must outlive this object; drop it once the bus closes.
    MprisService(SessionBus& bus, RemoteCommands& commands);

    // Adds both interfaces and queues the request for the name; the caller
    // rearms the bus. False when the bus refuses the object.
    bool publish();
    MprisPlayer& player() { return player_; }

private:
    static int raise(sd_bus_message* call, void* self, sd_bus_error* error);
    static int quit(sd_bus_message* call, void* self, sd_bus_error* error);
    static int getText(sd_bus*, const char*, const char*, const char* property,
                       sd_bus_message* reply, void*, sd_bus_error*);
    static int getList(sd_bus*, const char*, const char*, const char* property,
                       sd_bus_message* reply, void*, sd_bus_error*);
    static int getFlag(sd_bus*, const char*, const char*, const char* property,
                       sd_bus_message* reply, void*, sd_bus_error*);
    static int nameReplied(sd_bus_message* reply, void* self, sd_bus_error*);
    void requestName(const std::string& name);
    int queue(sd_bus_message* call, sd_bus_error* error, std::function<void()> command,
              bool evenWhenModal);

    static const sd_bus_vtable kVtable[];

    SessionBus& bus_;
    RemoteCommands& commands_;
    MprisPlayer player_;
    bool triedInstanceName_ = false;
};
