// The playback controller: owns the current player and the folder play list,
// remembers the current file, the volume and the mute flag, and carries out
// every playback command. Exactly one exists while the main window lives
// (appGlobals.playLogic).
//
// Everything here runs on the user-interface thread, except handleProc, which
// libvlc calls on its own thread and which only posts kPlayerEventMessage to
// the main window. The main window hands that message to onEngineEvent.
#pragma once

#include "platform/messages.h"
#include "playback/MediaPlayer.h"
#include "playback/PlayListData.h"

#include <cstdint>
#include <memory>
#include <string>

struct libvlc_event_t;

// An engine event handed to the user-interface thread; wParam is the event
// type (VlcPlayer::kEvent*), lParam 0.
constexpr UINT kPlayerEventMessage = WM_APP + 1;

class PlayLogic {
public:
    // Makes the player for a kind, or null when the kind has none. Tests put
    // a player that misbehaves on purpose in its place.
    using PlayerFactory = std::unique_ptr<MediaPlayer> (*)(PlayerKind kind);

    // How often and how long pause and stop ask whether the engine still
    // plays. A player that never leaves Playing frees the window after the
    // bound.
    static constexpr DWORD kWaitPollMs = 100;
    static constexpr DWORD kWaitBoundMs = 3000;

    PlayLogic();
    virtual ~PlayLogic();
    PlayLogic(const PlayLogic&) = delete;
    PlayLogic& operator=(const PlayLogic&) = delete;

    // The kind for a path's extension (the text after its last '.'): Swf
    // for "swf" and "fla" in any ASCII case, Vlc for everything else.
    static PlayerKind playerKindFor(const std::u16string& path);
    bool createMediaPlayer(PlayerKind kind);
    // Opens path in the player for its kind and makes it current. On false
    // the current file and kind are unchanged.
    bool openFile(const std::u16string& path);
    void setCurrentFile(const std::u16string& path);

    bool isPlaying();
    void play();
    // Pause and stop return once the engine no longer reports playing, or
    // after kWaitBoundMs. Safe without a player.
    void pause();
    void stop();
    // Previous (-1) or Next (+1) in the play list, wrapping; entries that do
    // not open leave the list.
    void playAdjacent(int step);
    bool seekStep(int direction);
    void toggleMute();
    void setVolume(int volume);
    void stepVolume(int direction);
    void applyVolume();
    void syncVideoVisibility();
    // Every UI timer tick: volume upkeep while playing, the next file at the
    // end of one.
    void timerProc();

    // libvlc's event callback. Any thread; posts the event type to the main
    // window and returns at once.
    static void handleProc(const libvlc_event_t* event, void* userData);
    // The actions of an engine event, against the player current now.
    void onEngineEvent(int eventType);

    // Releases and deletes the player, if there is one.
    void releasePlayer();

    MediaPlayer* player() const { return player_.get(); }
    int volume() const { return volume_; }
    bool isMuted() const { return muted_; }
    const std::u16string& currentPath() const { return currentPath_; }
    const std::u16string& currentFileName() const { return currentFileName_; }
    PlayerKind currentKind() const { return currentKind_; }
    PlayListData& playList() { return playList_; }
    bool hasPlayList() const { return playList_.count() > 0; }
    // At least two entries and one of them current.
    bool hasAdjacent() const;

    // The state of the player, or 0 without one.
    int playerState() const;

    static void setPlayerFactory(PlayerFactory factory);

private:
    bool openInPlayer(PlayerKind kind, const std::u16string& path);
    void showVideoForMedia();
    void waitWhilePlaying();
    void bindToSurface();

    std::unique_ptr<MediaPlayer> player_;
    HWND boundSurface_ = nullptr; // the window player_ draws into
    PlayListData playList_;
    std::u16string currentPath_;
    std::u16string currentFileName_;
    int volume_ = 100;
    bool muted_ = false;
    PlayerKind currentKind_ = PlayerKind::None;
};
