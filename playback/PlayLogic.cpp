#include "playback/PlayLogic.h"

#include "app/AppGlobals.h"
#include "platform/kernel.h"
#include "platform/window.h"
#include "playback/VlcPlayer.h"
#include "ui/PlayWnd.h"
#include "ui/controlbar/PlayBar.h"

#include <algorithm>

namespace {

struct KindByExtension {
    const char16_t* extension;
    PlayerKind kind;
};

// Searched in order; the entry with a null text ends it.
constexpr KindByExtension kKindsByExtension[] = {
    {u"swf", PlayerKind::Swf},
    {u"fla", PlayerKind::Swf},
    {nullptr, static_cast<PlayerKind>(-1)},
};

constexpr std::int64_t kSeekStepMs = 5000;
constexpr int kVolumeStep = 10;

std::unique_ptr<MediaPlayer> makeEnginePlayer(PlayerKind kind) {
    if (kind == PlayerKind::Vlc)
        return std::make_unique<VlcPlayer>();
    return nullptr;
}

PlayLogic::PlayerFactory playerFactory = makeEnginePlayer;

std::u16string asciiLower(std::u16string text) {
    for (char16_t& unit : text)
        if (unit >= u'A' && unit <= u'Z')
            unit = static_cast<char16_t>(unit - u'A' + u'a');
    return text;
}

PlayWnd* videoWindow() {
    return appGlobals.playWnd;
}

PlayBar* controlBar() {
    return appGlobals.playBar;
}

} // namespace

PlayLogic::PlayLogic() = default;

PlayLogic::~PlayLogic() {
    releasePlayer();
}

void PlayLogic::setPlayerFactory(PlayerFactory factory) {
    playerFactory = factory != nullptr ? factory : makeEnginePlayer;
}

PlayerKind PlayLogic::playerKindFor(const std::u16string& path) {
    std::size_t dot = path.rfind(u'.');
    if (dot == std::u16string::npos || dot + 1 == path.size())
        return PlayerKind::Vlc;
    std::u16string extension = asciiLower(path.substr(dot + 1));
    for (const KindByExtension* entry = kKindsByExtension; entry->extension != nullptr; ++entry)
        if (extension == entry->extension)
            return entry->kind;
    return PlayerKind::Vlc;
}

void PlayLogic::releasePlayer() {
    if (player_ == nullptr)
        return;
    player_->release();
    player_.reset();
    boundSurface_ = nullptr;
}

// The video window makes a new surface after a file of another kind failed
// to open; a kept player must then draw into the new one, not the old one.
void PlayLogic::bindToSurface() {
    HWND surface = videoWindow() != nullptr ? videoWindow()->surfaceWindow() : nullptr;
    if (surface == boundSurface_)
        return;
    player_->setWindow(surface);
    boundSurface_ = surface;
}

bool PlayLogic::createMediaPlayer(PlayerKind kind) {
    if (kind == currentKind_ && player_ != nullptr) {
        bindToSurface();
        return true;
    }
    releasePlayer();
    player_ = playerFactory(kind);
    if (player_ == nullptr)
        return false;
    if (!player_->initialize(appGlobals.mainWindow)) {
        releasePlayer();
        return false;
    }
    bindToSurface();
    if (auto* engine = dynamic_cast<VlcPlayer*>(player_.get())) {
        engine->setEventCallback(&PlayLogic::handleProc);
        engine->attachEvents();
    }
    return true;
}

bool PlayLogic::openInPlayer(PlayerKind kind, const std::u16string& path) {
    PlayWnd* window = videoWindow();
    if (window == nullptr || !window->open(kind, appGlobals.hInstance))
        return false;
    if (!createMediaPlayer(kind) || !player_->open(path))
        return false;
    setCurrentFile(path);
    currentKind_ = kind;
    return true;
}

bool PlayLogic::openFile(const std::u16string& path) {
    return openInPlayer(playerKindFor(path), path);
}

void PlayLogic::setCurrentFile(const std::u16string& path) {
    currentPath_ = path;
    std::size_t slash = path.rfind(u'/');
    currentFileName_ = slash == std::u16string::npos ? path : path.substr(slash + 1);
}

bool PlayLogic::isPlaying() {
    return player_ != nullptr && player_->isPlaying();
}

int PlayLogic::playerState() const {
    return player_ != nullptr ? player_->getState() : kStateNothingSpecial;
}

bool PlayLogic::hasAdjacent() const {
    return playList_.count() >= 2 && playList_.currentIndex() >= 0;
}

void PlayLogic::play() {
    if (player_ == nullptr && (currentPath_.empty() || !openFile(currentPath_))) {
        stop();
        return;
    }
    if (player_->getState() == kStatePlaying)
        return;
    player_->play();
    showVideoForMedia();
    applyVolume();
}

void PlayLogic::showVideoForMedia() {
    PlayWnd* window = videoWindow();
    if (window != nullptr && IsWindow(window->surfaceWindow()))
        window->showVideo(player_->hasVideo());
}

void PlayLogic::waitWhilePlaying() {
    DWORD start = GetTickCount();
    while (player_ != nullptr && player_->isPlaying() && GetTickCount() - start < kWaitBoundMs)
        Sleep(kWaitPollMs);
}

void PlayLogic::pause() {
    if (!isPlaying())
        return;
    player_->pause();
    waitWhilePlaying();
}

void PlayLogic::stop() {
    if (player_ != nullptr) {
        player_->stop();
        waitWhilePlaying();
    }
    if (PlayBar* bar = controlBar())
        bar->resetPosition();
}

void PlayLogic::playAdjacent(int step) {
    if (!hasAdjacent())
        return;
    if (playerState() == kStatePlaying && player_->getTime() == 0)
        return;
    stop();
    int index = playList_.currentIndex() + step;
    for (int count = playList_.count(); count > 0; count = playList_.count()) {
        if (index < 0)
            index = count - 1;
        else if (index >= count)
            index = 0;
        std::u16string path = playList_.pathAt(index);
        if (openInPlayer(playerKindFor(path), path)) {
            playList_.setCurrent(index);
            play();
            return;
        }
        playList_.removeAt(index);
        if (step < 0)
            --index;
    }
}

bool PlayLogic::seekStep(int direction) {
    int state = playerState();
    if (state != kStatePlaying && state != kStatePaused)
        return false;
    std::int64_t time = player_->getTime();
    if (time == 0)
        return false;
    std::int64_t length = player_->getLength();
    std::int64_t target = 0;
    if (direction >= 0)
        target = time + kSeekStepMs >= length ? length : time + kSeekStepMs;
    else
        target = time <= kSeekStepMs ? 0 : time - kSeekStepMs;
    player_->setTime(target);
    // The engine reports no time while paused; the bar shows the new time now.
    if (PlayBar* bar = controlBar())
        bar->refreshTime();
    return true;
}

void PlayLogic::toggleMute() {
    muted_ = !muted_;
    int state = playerState();
    if (state == kStatePlaying || state == kStatePaused)
        applyVolume();
    if (PlayBar* bar = controlBar())
        bar->refreshVolume();
}

void PlayLogic::setVolume(int volume) {
    volume_ = std::clamp(volume, 0, 100);
    muted_ = false;
    int state = playerState();
    if (state == kStatePlaying || state == kStatePaused)
        applyVolume();
    if (PlayBar* bar = controlBar())
        bar->refreshVolume();
}

void PlayLogic::stepVolume(int direction) {
    int volume = muted_ ? 0 : volume_;
    volume += direction > 0 ? kVolumeStep : -kVolumeStep;
    setVolume(std::clamp(volume, 0, 100));
}

void PlayLogic::applyVolume() {
    if (player_ == nullptr)
        return;
    if (player_->playerKind() == PlayerKind::Vlc) {
        if (player_->isMute() != muted_)
            player_->toggleMute();
        if (!muted_ && player_->getVolume() != volume_)
            player_->setVolume(volume_);
        return;
    }
    int wanted = muted_ ? 0 : volume_;
    if (player_->getVolume() != wanted)
        player_->setVolume(wanted);
}

void PlayLogic::syncVideoVisibility() {
    PlayWnd* window = videoWindow();
    if (player_ == nullptr || window == nullptr)
        return;
    HWND surface = window->surfaceWindow();
    if (IsWindow(surface) && (GetWindowLongW(surface, GWL_STYLE) & WS_VISIBLE) == 0)
        window->showVideo(player_->hasVideo());
}

void PlayLogic::timerProc() {
    if (player_ == nullptr)
        return;
    int state = player_->getState();
    if (state == kStatePlaying) {
        applyVolume();
        return;
    }
    if (state != kStateEnded)
        return;
    OutputDebugStringW(u"Playlogic: timerProc: Ended\n");
    stop();
    if (hasAdjacent() && playList_.currentIndex() < playList_.count() - 1)
        playAdjacent(+1);
}

void PlayLogic::handleProc(const libvlc_event_t* event, void*) {
    // On libvlc's thread, under its lock: hand the event over and return.
    PostMessageW(appGlobals.mainWindow, kPlayerEventMessage,
                 static_cast<WPARAM>(VlcPlayer::eventType(event)), 0);
}

void PlayLogic::onEngineEvent(int eventType) {
    PlayBar* bar = controlBar();
    switch (eventType) {
    case VlcPlayer::kEventPlaying:
        OutputDebugStringW(u"handleProc: libvlc_MediaPlayerPlaying\n");
        syncVideoVisibility();
        applyVolume();
        if (bar != nullptr)
            bar->updateButtons();
        break;
    case VlcPlayer::kEventPaused:
        OutputDebugStringW(u"handleProc: libvlc_MediaPlayerPaused\n");
        if (bar != nullptr)
            bar->updateButtons();
        break;
    case VlcPlayer::kEventStopped:
        OutputDebugStringW(u"handleProc: libvlc_MediaPlayerStopped\n");
        if (bar != nullptr)
            bar->updateButtons();
        break;
    case VlcPlayer::kEventTimeChanged:
        syncVideoVisibility();
        if (bar != nullptr)
            bar->refreshTime();
        break;
    default:
        break;
    }
}
