// The player interface through which the program drives playback. The order
// of the virtual operations is fixed; VlcPlayer is the one implementation.
#pragma once

#include "platform/types.h"

#include <cstdint>
#include <mutex>
#include <string>

// The engine's player states, as getState reports them.
enum PlayerState : int {
    kStateNothingSpecial = 0, // also when there is no engine player
    kStateOpening = 1,
    kStateBuffering = 2,
    kStatePlaying = 3,
    kStatePaused = 4,
    kStateStopped = 5,
    kStateEnded = 6,
    kStateError = 7,
};

// Which implementation a player is. The numbers are fixed: callers compare
// and store them.
enum class PlayerKind : int {
    None = 0, // no file opened yet; also what this base reports
    Vlc = 1,  // VlcPlayer
    Swf = 2,  // "swf" and "fla" files, which have no player
};

class MediaPlayer {
public:
    MediaPlayer() = default;
    MediaPlayer(const MediaPlayer&) = delete;
    MediaPlayer& operator=(const MediaPlayer&) = delete;

    virtual ~MediaPlayer() = default;
    // PlayerKind::None for this base; each implementation names its own kind.
    virtual PlayerKind playerKind() { return PlayerKind::None; }
    virtual bool initialize(HWND owner) = 0;
    // Frees every engine resource; afterwards the player answers as if it had
    // never been initialised. May be called more than once.
    virtual void release() = 0;
    // Sets the media to play; does not start playback.
    virtual bool open(const std::u16string& path) = 0;
    virtual void play() = 0;
    virtual bool isPlaying() = 0;
    virtual void pause() = 0;
    // Always clears the cached length, with or without an engine.
    virtual void stop() = 0;
    virtual std::int64_t getTime() = 0;
    // The media length in ms: asks the engine until it reports a positive
    // length, then answers from the cache until stop. Any thread.
    virtual std::int64_t getLength() = 0;
    virtual void setTime(std::int64_t milliseconds) = 0;
    virtual int getVolume() = 0;
    virtual bool setVolume(int percent) = 0;
    virtual int getState() = 0;
    virtual void reserved(int) {}
    virtual void setWindow(HWND window) = 0;
    virtual bool isMute() = 0;
    virtual void toggleMute() = 0;
    virtual bool hasVideo() { return true; }

protected:
    // The length cache, shared by getLength on any thread and stop. A read
    // and the engine query that refills it happen as one step under the lock,
    // so a stop never sees its reset overwritten by an older answer.
    template <typename Query>
    std::int64_t cachedLengthOr(Query askEngine) {
        std::lock_guard lock(cachedLengthMutex);
        if (cachedLength <= 0)
            cachedLength = askEngine();
        return cachedLength;
    }
    void clearCachedLength();

private:
    std::mutex cachedLengthMutex;
    std::int64_t cachedLength = 0;
};
