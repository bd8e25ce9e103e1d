// What the desktop sees of playback at one moment, read from the play logic
// through its public accessors, and what changed between two such moments.
// User-interface thread only.
#pragma once

#include <cstdint>
#include <string>

struct PlaybackSnapshot {
    int state = 0; // the engine state (MediaPlayer.h), 0 without a player
    std::u16string path;
    std::int64_t lengthMs = 0; // 0 until known
    std::int64_t timeMs = 0;   // while playing or paused, else 0
    int volume = 100;          // the program's 0 to 100
    bool muted = false;
    bool hasVideo = false;
    bool hasAdjacent = false;

    // The play logic now; all defaults without one.
    static PlaybackSnapshot take();

    bool playing() const;
    bool paused() const;
    // Playing a file that shows pictures: the screen saver is held off.
    bool showsVideo() const { return playing() && hasVideo; }
    // Playing or paused at a known length: a seek has somewhere to go.
    bool canSeek() const;
    // What the volume bar shows: 0 while muted.
    int shownVolume() const { return muted ? 0 : volume; }
};

// The parts of a snapshot that changed, as bits.
enum PlaybackChange : unsigned {
    kChangeNone = 0,
    kChangeStatus = 1u << 0,
    kChangeTrack = 1u << 1, // another file
    kChangeLength = 1u << 2,
    kChangeVolume = 1u << 3, // volume or mute
    kChangeVideo = 1u << 4,
    kChangeAdjacent = 1u << 5,
};

unsigned changesBetween(const PlaybackSnapshot& before, const PlaybackSnapshot& now);
