// The MPRIS player interface (org.mpris.MediaPlayer2.Player) on the object
// /org/mpris/MediaPlayer2: the state of playback as properties, its changes
// as PropertiesChanged and Seeked, and the controls as methods. A method is
// answered at once and its work queued (RemoteCommands), so a burst of calls
// never holds the loop; each argument is checked first. User-interface
// thread only.
#pragma once

#include "desktop/MprisMetadata.h"
#include "desktop/PlaybackSnapshot.h"
#include "desktop/RemoteCommands.h"
#include "desktop/SessionBus.h"

#include <chrono>
#include <systemd/sd-bus.h>

class MprisPlayer {
public:
    static constexpr const char* kInterface = "org.mpris.MediaPlayer2.Player";
    // A position this far from where playback would be without a seek
    // counts as a seek.
    static constexpr std::int64_t kSeekToleranceMs = 1000;

    // bus and commands must outlive this object.
    MprisPlayer(SessionBus& bus, RemoteCommands& commands);

    // Adds the interface to the bus's object; false when the bus refuses.
    bool publish(const char* objectPath);
    // Tells clients what changed between two snapshots taken in turn.
    void playbackChanged(const PlaybackSnapshot& before, const PlaybackSnapshot& now,
                         unsigned changes);

private:
    // Methods.
    static int playPause(sd_bus_message* call, void* self, sd_bus_error* error);
    static int play(sd_bus_message* call, void* self, sd_bus_error* error);
    static int pause(sd_bus_message* call, void* self, sd_bus_error* error);
    static int stop(sd_bus_message* call, void* self, sd_bus_error* error);
    static int next(sd_bus_message* call, void* self, sd_bus_error* error);
    static int previous(sd_bus_message* call, void* self, sd_bus_error* error);
    static int seek(sd_bus_message* call, void* self, sd_bus_error* error);
    static int setPosition(sd_bus_message* call, void* self, sd_bus_error* error);
    static int openUri(sd_bus_message* call, void* self, sd_bus_error* error);
    int queue(sd_bus_message* call, sd_bus_error* error, std::function<void()> command);
    int queueCommand(sd_bus_message* call, sd_bus_error* error, WORD commandId);

    // Properties (MprisPlayerProperties.cpp).
    static int getStatus(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply,
                         void* self, sd_bus_error*);
    static int getMetadata(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply,
                           void* self, sd_bus_error*);
    static int getVolume(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply,
                         void* self, sd_bus_error*);
    static int setVolume(sd_bus*, const char*, const char*, const char*, sd_bus_message* value,
                         void* self, sd_bus_error* error);
    static int getPosition(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply,
                           void* self, sd_bus_error*);
    static int getRate(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply,
                       void* self, sd_bus_error*);
    static int setRate(sd_bus*, const char*, const char*, const char*, sd_bus_message* value,
                       void* self, sd_bus_error* error);
    static int getFlag(sd_bus*, const char*, const char*, const char* property,
                       sd_bus_message* reply, void* self, sd_bus_error*);

    void emitSeekIfJumped(const PlaybackSnapshot& before, const PlaybackSnapshot& now);
    void emitChanged(const char* first, const char* second = nullptr, const char* third = nullptr,
                     const char* fourth = nullptr);

    static const sd_bus_vtable kVtable[];

    SessionBus& bus_;
    RemoteCommands& commands_;
    const char* objectPath_ = nullptr;
    MprisMetadata metadata_;
    std::chrono::steady_clock::time_point lastTaken_ = std::chrono::steady_clock::now();
};
