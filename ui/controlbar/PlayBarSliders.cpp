// The shown time and volume, and seeking and setting the volume with the
// mouse.
#include "platform/input.h"
#include "platform/window.h"
#include "ui/controlbar/PlayBar.h"
#include "ui/controlbar/PlayBarShared.h"

namespace {

// Where x lies between left and right, within [0, 1]; 0 for no span.
double sliderRatio(int x, int left, int right) {
    if (right == left)
        return 0.0;
    const double ratio = static_cast<double>(x - left) / static_cast<double>(right - left);
    if (ratio < 0.0)
        return 0.0;
    return ratio > 1.0 ? 1.0 : ratio;
}

} // namespace

void PlayBar::readPlayerPosition() {
    MediaPlayer* player = currentBarPlayer();
    if (player == nullptr)
        return;
    const int state = player->getState();
    if (state != kStatePlaying && state != kStatePaused)
        return;
    time_ = player->getTime();
    length_ = player->getLength();
}

void PlayBar::refreshTime() {
    readPlayerPosition();
    std::int64_t time = time_;
    const std::int64_t length = length_;
    if (time > length)
        time = length;
    if (time < 0)
        time = 0;
    time_ = time;
    lock();
    const bool buffered = hasComposeBuffer();
    if (buffered) {
        drawTimeBar(composeBuffer_.dc);
        drawn_ = true;
    }
    unlock();
    if (buffered)
        present(nullptr);
    refreshVolume();
}

void PlayBar::refreshVolume() {
    if (appGlobals.playLogic == nullptr)
        return;
    const int volume = appGlobals.playLogic->isMuted() ? 0 : appGlobals.playLogic->volume();
    if (volume == volume_)
        return;
    volume_ = volume;
    lock();
    const bool buffered = hasComposeBuffer();
    if (buffered) {
        drawVolumeBar(composeBuffer_.dc);
        drawn_ = true;
    }
    unlock();
    if (buffered)
        present(nullptr);
}

void PlayBar::resetPosition() {
    if (hwnd_ != nullptr && GetCapture() == hwnd_)
        ReleaseCapture();
    autoHideTick_ = 0;
    length_ = 0;
    refreshTime();
}

void PlayBar::onLButtonDown(LPARAM point) {
    dragId_ = 0;
    const POINT at{GET_X_LPARAM(point), GET_Y_LPARAM(point)};
    for (const int id : {resid::kBarTime, resid::kBarVolume}) {
        const RECT rect = controlRect(id);
        if (GetDlgItem(hwnd_, id) != nullptr && PtInRect(&rect, at)) {
            dragId_ = id;
            break;
        }
    }
    if (dragId_ == 0)
        return;
    SetCapture(hwnd_);
    if (GetCapture() == hwnd_)
        trackSlider(point);
}

// The thumb centres on the cursor: half a thumb from either end of the track
// is the end of the range. x is signed, so a drag left of the bar clamps to 0.
void PlayBar::trackSlider(LPARAM point) {
    if (dragId_ == 0)
        return;
    const int x = GET_X_LPARAM(point);
    const RECT rect = controlRect(dragId_);
    const int half = (dragId_ == resid::kBarTime ? timeThumbWidth_ : volumeThumbWidth_) / 2;
    const double ratio = sliderRatio(x, rect.left + half, rect.right - half);
    if (dragId_ == resid::kBarTime) {
        const std::int64_t length = length_;
        if (MediaPlayer* player = currentBarPlayer())
            player->setTime(ratio >= 1.0
                                ? length
                                : static_cast<std::int64_t>(ratio * static_cast<double>(length)));
        refreshTime();
    } else if (appGlobals.playLogic != nullptr) {
        appGlobals.playLogic->setVolume(static_cast<int>(ratio * 100 + 0.5));
    }
}
