// The track that the MPRIS interface describes: an object path that is new
// for every file loaded, and its metadata map. User-interface thread only.
#pragma once

#include "desktop/PlaybackSnapshot.h"

#include <cstdint>
#include <string>
#include <systemd/sd-bus.h>

class MprisMetadata {
public:
    // What MPRIS names the absence of a track.
    static constexpr const char* kNoTrack = "/org/mpris/MediaPlayer2/TrackList/NoTrack";

    // Follows the snapshot's file: another path gives another track id.
    void follow(const PlaybackSnapshot& snapshot);
    // The current track's id, kNoTrack without a file.
    const std::string& trackId() const { return trackId_; }
    // Appends the a{sv} map: mpris:trackid, and with a file xesam:title
    // (the file name), xesam:url and, once known, mpris:length in
    // microseconds. A negative errno when the message refuses it.
    int append(sd_bus_message* message, const PlaybackSnapshot& snapshot,
               const std::u16string& fileName) const;

private:
    std::u16string path_;
    std::uint64_t serial_ = 0;
    std::string trackId_ = kNoTrack;
};

// path as a file:// URI: each byte of the path (after the round trip of
// text.h) other than an unreserved character or '/' as a %XX escape.
std::string fileUriFor(const std::u16string& path);
