// The player interface's properties, read from the play logic when asked.
#include "app/AppGlobals.h"
#include "desktop/MprisPlayer.h"
#include "desktop/ProgramActions.h"
#include "playback/PlayLogic.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr const char* kInvalidArgs = "org.freedesktop.DBus.Error.InvalidArgs";
constexpr const char* kLimitsExceeded = "org.freedesktop.DBus.Error.LimitsExceeded";

const char* statusName(const PlaybackSnapshot& snapshot) {
    if (snapshot.paused())
        return "Paused";
    return snapshot.playing() ? "Playing" : "Stopped";
}

std::u16string currentFileName() {
    return appGlobals.playLogic != nullptr ? appGlobals.playLogic->currentFileName()
                                           : std::u16string();
}

// The flags the interface reports, by property name.
bool flagValue(const char* property, const PlaybackSnapshot& now) {
    if (std::strcmp(property, "CanGoNext") == 0 || std::strcmp(property, "CanGoPrevious") == 0)
        return now.hasAdjacent;
    if (std::strcmp(property, "CanPlay") == 0 || std::strcmp(property, "CanPause") == 0)
        return !now.path.empty();
    if (std::strcmp(property, "CanSeek") == 0)
        return now.canSeek();
    return std::strcmp(property, "CanControl") == 0;
}

} // namespace

int MprisPlayer::getStatus(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply,
                           void*, sd_bus_error*) {
    return sd_bus_message_append(reply, "s", statusName(PlaybackSnapshot::take()));
}

int MprisPlayer::getMetadata(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply,
                             void* self, sd_bus_error*) {
    auto* player = static_cast<MprisPlayer*>(self);
    const PlaybackSnapshot now = PlaybackSnapshot::take();
    player->metadata_.follow(now);
    return player->metadata_.append(reply, now, currentFileName());
}

int MprisPlayer::getVolume(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply,
                           void*, sd_bus_error*) {
    return sd_bus_message_append(reply, "d", PlaybackSnapshot::take().shownVolume() / 100.0);
}

// Values outside 0 to 1 are taken as the nearest end, as MPRIS asks; a
// value that is no number is refused.
int MprisPlayer::setVolume(sd_bus*, const char*, const char*, const char*, sd_bus_message* value,
                           void* self, sd_bus_error* error) {
    double volume = 0;
    if (sd_bus_message_read(value, "d", &volume) < 0 || !std::isfinite(volume))
        return sd_bus_error_set(error, kInvalidArgs, "Volume takes a number from 0 to 1");
    const int percent = static_cast<int>(std::lround(std::clamp(volume, 0.0, 1.0) * 100));
    auto* player = static_cast<MprisPlayer*>(self);
    if (!player->commands_.add([percent] { setVolumeAsVolumeBar(percent); }))
        return sd_bus_error_set(error, kLimitsExceeded, "Too many remote commands are waiting");
    return 0;
}

int MprisPlayer::getPosition(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply,
                             void*, sd_bus_error*) {
    const PlaybackSnapshot now = PlaybackSnapshot::take();
    const std::int64_t positionUs =
        (now.state == kStatePlaying || now.state == kStatePaused) ? now.timeMs * 1000 : 0;
    return sd_bus_message_append(reply, "x", positionUs);
}

int MprisPlayer::getRate(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply,
                         void*, sd_bus_error*) {
    return sd_bus_message_append(reply, "d", 1.0);
}

// Only the normal rate plays.
int MprisPlayer::setRate(sd_bus*, const char*, const char*, const char*, sd_bus_message* value,
                         void*, sd_bus_error* error) {
    double rate = 0;
    if (sd_bus_message_read(value, "d", &rate) < 0 || rate != 1.0)
        return sd_bus_error_set(error, kInvalidArgs, "Only the rate 1.0 plays");
    return 0;
}

int MprisPlayer::getFlag(sd_bus*, const char*, const char*, const char* property,
                         sd_bus_message* reply, void*, sd_bus_error*) {
    return sd_bus_message_append(reply, "b", flagValue(property, PlaybackSnapshot::take()) ? 1 : 0);
}
