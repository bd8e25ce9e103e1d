#include "desktop/PlaybackSnapshot.h"

#include "app/AppGlobals.h"
#include "playback/PlayLogic.h"

namespace {

// Opening and buffering belong to playing: the file was asked to play.
bool isPlayingState(int state) {
    return state == kStatePlaying || state == kStateOpening || state == kStateBuffering;
}

} // namespace

PlaybackSnapshot PlaybackSnapshot::take() {
    PlaybackSnapshot snapshot;
    PlayLogic* logic = appGlobals.playLogic;
    if (logic == nullptr)
        return snapshot;
    snapshot.path = logic->currentPath();
    snapshot.volume = logic->volume();
    snapshot.muted = logic->isMuted();
    snapshot.hasAdjacent = logic->hasAdjacent();
    MediaPlayer* player = logic->player();
    if (player == nullptr)
        return snapshot;
    snapshot.state = player->getState();
    if (snapshot.state == kStatePlaying || snapshot.state == kStatePaused) {
        snapshot.lengthMs = player->getLength();
        snapshot.timeMs = player->getTime();
    }
    snapshot.hasVideo = snapshot.state == kStatePlaying && player->hasVideo();
    return snapshot;
}

bool PlaybackSnapshot::playing() const {
    return isPlayingState(state);
}

bool PlaybackSnapshot::paused() const {
    return state == kStatePaused;
}

bool PlaybackSnapshot::canSeek() const {
    return (state == kStatePlaying || state == kStatePaused) && lengthMs > 0;
}

unsigned changesBetween(const PlaybackSnapshot& before, const PlaybackSnapshot& now) {
    unsigned changes = kChangeNone;
    if (before.playing() != now.playing() || before.paused() != now.paused())
        changes |= kChangeStatus;
    if (before.path != now.path)
        changes |= kChangeTrack;
    if (before.lengthMs != now.lengthMs)
        changes |= kChangeLength;
    if (before.shownVolume() != now.shownVolume())
        changes |= kChangeVolume;
    if (before.showsVideo() != now.showsVideo())
        changes |= kChangeVideo;
    if (before.hasAdjacent != now.hasAdjacent)
        changes |= kChangeAdjacent;
    return changes;
}
