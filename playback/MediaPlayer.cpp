#include "playback/MediaPlayer.h"

void MediaPlayer::clearCachedLength() {
    std::lock_guard lock(cachedLengthMutex);
    cachedLength = 0;
}
