#include "desktop/MprisPlayer.h"

#include "desktop/ProgramActions.h"
#include "platform/dragdrop.h"
#include "playback/MediaPlayer.h"
#include "res/ResourceIds.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

constexpr const char* kInvalidArgs = "org.freedesktop.DBus.Error.InvalidArgs";
constexpr const char* kLimitsExceeded = "org.freedesktop.DBus.Error.LimitsExceeded";
constexpr std::uint64_t kEmits = SD_BUS_VTABLE_PROPERTY_EMITS_CHANGE;
constexpr std::uint64_t kConst = SD_BUS_VTABLE_PROPERTY_CONST;
constexpr std::uint64_t kAnyone = SD_BUS_VTABLE_UNPRIVILEGED;
// The longest address of a path the platform accepts: every byte escaped,
// behind "file://localhost".
constexpr std::size_t kMaxUriBytes = 16 + 3 * static_cast<std::size_t>(kPathMax);

MprisPlayer* playerOf(void* self) {
    return static_cast<MprisPlayer*>(self);
}

bool hasPosition(const PlaybackSnapshot& snapshot) {
    return snapshot.state == kStatePlaying || snapshot.state == kStatePaused;
}

} // namespace

// clang-format off
const sd_bus_vtable MprisPlayer::kVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("PlayPause", "", "", &MprisPlayer::playPause, kAnyone),
    SD_BUS_METHOD("Play", "", "", &MprisPlayer::play, kAnyone),
    SD_BUS_METHOD("Pause", "", "", &MprisPlayer::pause, kAnyone),
    SD_BUS_METHOD("Stop", "", "", &MprisPlayer::stop, kAnyone),
    SD_BUS_METHOD("Next", "", "", &MprisPlayer::next, kAnyone),
    SD_BUS_METHOD("Previous", "", "", &MprisPlayer::previous, kAnyone),
    SD_BUS_METHOD("Seek", "x", "", &MprisPlayer::seek, kAnyone),
    SD_BUS_METHOD("SetPosition", "ox", "", &MprisPlayer::setPosition, kAnyone),
    SD_BUS_METHOD("OpenUri", "s", "", &MprisPlayer::openUri, kAnyone),
    SD_BUS_SIGNAL("Seeked", "x", 0),
    SD_BUS_PROPERTY("PlaybackStatus", "s", &MprisPlayer::getStatus, 0, kEmits),
    SD_BUS_PROPERTY("Metadata", "a{sv}", &MprisPlayer::getMetadata, 0, kEmits),
    SD_BUS_WRITABLE_PROPERTY("Volume", "d", &MprisPlayer::getVolume, &MprisPlayer::setVolume, 0,
                             kEmits | kAnyone),
    SD_BUS_PROPERTY("Position", "x", &MprisPlayer::getPosition, 0, 0),
    SD_BUS_WRITABLE_PROPERTY("Rate", "d", &MprisPlayer::getRate, &MprisPlayer::setRate, 0,
                             kEmits | kAnyone),
    SD_BUS_PROPERTY("MinimumRate", "d", &MprisPlayer::getRate, 0, kConst),
    SD_BUS_PROPERTY("MaximumRate", "d", &MprisPlayer::getRate, 0, kConst),
    SD_BUS_PROPERTY("CanGoNext", "b", &MprisPlayer::getFlag, 0, kEmits),
    SD_BUS_PROPERTY("CanGoPrevious", "b", &MprisPlayer::getFlag, 0, kEmits),
    SD_BUS_PROPERTY("CanPlay", "b", &MprisPlayer::getFlag, 0, kEmits),
    SD_BUS_PROPERTY("CanPause", "b", &MprisPlayer::getFlag, 0, kEmits),
    SD_BUS_PROPERTY("CanSeek", "b", &MprisPlayer::getFlag, 0, kEmits),
    SD_BUS_PROPERTY("CanControl", "b", &MprisPlayer::getFlag, 0, kConst),
    SD_BUS_VTABLE_END,
};
// clang-format on

MprisPlayer::MprisPlayer(SessionBus& bus, RemoteCommands& commands)
    : bus_(bus), commands_(commands) {
    metadata_.follow(PlaybackSnapshot::take());
}

bool MprisPlayer::publish(const char* objectPath) {
    objectPath_ = objectPath;
    return bus_.isOpen() && sd_bus_add_object_vtable(bus_.get(), nullptr, objectPath, kInterface,
                                                     kVtable, this) >= 0;
}

int MprisPlayer::queue(sd_bus_message* call, sd_bus_error* error, std::function<void()> command) {
    if (!commands_.add(std::move(command)))
        return sd_bus_error_set(error, kLimitsExceeded, "Too many remote commands are waiting");
    return sd_bus_reply_method_return(call, "");
}

int MprisPlayer::queueCommand(sd_bus_message* call, sd_bus_error* error, WORD commandId) {
    return queue(call, error, [commandId] { sendProgramCommand(commandId); });
}

int MprisPlayer::playPause(sd_bus_message* call, void* self, sd_bus_error* error) {
    return playerOf(self)->queueCommand(call, error, resid::kPlay);
}

// The Play key pauses what plays; Play must leave it playing.
int MprisPlayer::play(sd_bus_message* call, void* self, sd_bus_error* error) {
    return playerOf(self)->queue(call, error, [] {
        if (!PlaybackSnapshot::take().playing())
            sendProgramCommand(resid::kPlay);
    });
}

int MprisPlayer::pause(sd_bus_message* call, void* self, sd_bus_error* error) {
    return playerOf(self)->queueCommand(call, error, resid::kPause);
}

int MprisPlayer::stop(sd_bus_message* call, void* self, sd_bus_error* error) {
    return playerOf(self)->queueCommand(call, error, resid::kStop);
}

int MprisPlayer::next(sd_bus_message* call, void* self, sd_bus_error* error) {
    return playerOf(self)->queueCommand(call, error, resid::kNext);
}

int MprisPlayer::previous(sd_bus_message* call, void* self, sd_bus_error* error) {
    return playerOf(self)->queueCommand(call, error, resid::kPrevious);
}

int MprisPlayer::seek(sd_bus_message* call, void* self, sd_bus_error* error) {
    std::int64_t offsetUs = 0;
    const int read = sd_bus_message_read(call, "x", &offsetUs);
    if (read < 0)
        return sd_bus_error_set(error, kInvalidArgs, "Seek takes an offset in microseconds");
    return playerOf(self)->queue(call, error, [offsetUs] {
        const PlaybackSnapshot now = PlaybackSnapshot::take();
        if (now.canSeek())
            seekAsTimeBar(std::clamp<std::int64_t>(now.timeMs + offsetUs / 1000, 0, now.lengthMs));
    });
}

// A position for another track than the current one, or before the start,
// is ignored as MPRIS asks; one past the end goes to the end.
int MprisPlayer::setPosition(sd_bus_message* call, void* self, sd_bus_error* error) {
    const char* trackId = nullptr;
    std::int64_t positionUs = 0;
    if (sd_bus_message_read(call, "ox", &trackId, &positionUs) < 0)
        return sd_bus_error_set(error, kInvalidArgs, "SetPosition takes a track and a position");
    MprisPlayer* player = playerOf(self);
    const PlaybackSnapshot now = PlaybackSnapshot::take();
    player->metadata_.follow(now);
    if (positionUs < 0 || player->metadata_.trackId() != trackId)
        return sd_bus_reply_method_return(call, "");
    return player->queue(call, error, [path = now.path, positionUs] {
        const PlaybackSnapshot current = PlaybackSnapshot::take();
        if (current.path == path && current.canSeek())
            seekAsTimeBar(std::min(positionUs / 1000, current.lengthMs));
    });
}

int MprisPlayer::openUri(sd_bus_message* call, void* self, sd_bus_error* error) {
    const char* uri = nullptr;
    if (sd_bus_message_read(call, "s", &uri) < 0)
        return sd_bus_error_set(error, kInvalidArgs, "OpenUri takes an address");
    const std::string_view address(uri);
    const std::u16string path =
        address.size() <= kMaxUriBytes ? filePathFromUri(address) : std::u16string();
    if (path.empty())
        return sd_bus_error_set(error, kInvalidArgs, "Only local file:// addresses can be opened");
    return playerOf(self)->queue(call, error, [path] { openAsDrop(path); });
}

void MprisPlayer::playbackChanged(const PlaybackSnapshot& before, const PlaybackSnapshot& now,
                                  unsigned changes) {
    metadata_.follow(now);
    if (!bus_.isOpen() || objectPath_ == nullptr)
        return;
    if (changes & kChangeStatus)
        emitChanged("PlaybackStatus", "CanSeek");
    if (changes & (kChangeTrack | kChangeLength))
        emitChanged("Metadata", "CanSeek");
    if (changes & (kChangeTrack | kChangeAdjacent))
        emitChanged("CanGoNext", "CanGoPrevious", "CanPlay", "CanPause");
    if (changes & kChangeVolume)
        emitChanged("Volume");
    emitSeekIfJumped(before, now);
}

void MprisPlayer::emitChanged(const char* first, const char* second, const char* third,
                              const char* fourth) {
    sd_bus_emit_properties_changed(bus_.get(), objectPath_, kInterface, first, second, third,
                                   fourth, static_cast<const char*>(nullptr));
}

// Seeks from anywhere (keys, the time bar, remote calls) show as a position
// that playing alone would not have reached.
void MprisPlayer::emitSeekIfJumped(const PlaybackSnapshot& before, const PlaybackSnapshot& now) {
    const auto taken = std::chrono::steady_clock::now();
    const auto elapsedMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(taken - lastTaken_).count();
    lastTaken_ = taken;
    if (!hasPosition(before) || !hasPosition(now) || before.path != now.path)
        return;
    const std::int64_t expected = before.timeMs + (before.state == kStatePlaying ? elapsedMs : 0);
    if (std::llabs(now.timeMs - expected) > kSeekToleranceMs)
        sd_bus_emit_signal(bus_.get(), objectPath_, kInterface, "Seeked", "x",
                           static_cast<std::int64_t>(now.timeMs * 1000));
}
