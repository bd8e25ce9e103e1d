// The MediaPlayer on libvlc: one engine instance, one engine player and the
// media of the file opened last.
//
// Engine events arrive on libvlc's own thread, under libvlc's lock: the
// callback must not call back into libvlc or wait for another thread.
#pragma once

#include "playback/MediaPlayer.h"

#include <vector>

// The engine's types, declared here so that only VlcPlayer.cpp includes libvlc.
struct libvlc_instance_t;
struct libvlc_media_player_t;
struct libvlc_media_t;
struct libvlc_event_manager_t;
struct libvlc_event_t;

class VlcPlayer final : public MediaPlayer {
public:
    // The engine's event callback type (libvlc_callback_t).
    using EventCallback = void (*)(const libvlc_event_t* event, void* userData);

    // The engine event types attachEvents listens to, in attachment order.
    static constexpr int kEventTimeChanged = 267;
    static constexpr int kEventPlaying = 260;
    static constexpr int kEventPaused = 261;
    static constexpr int kEventStopped = 262;
    static constexpr int kEventEndReached = 265;

    // The type of an event handed to the callback.
    static int eventType(const libvlc_event_t* event);

    // The instance options that steer the engine's choice of video output
    // for this display, given after the three fixed ones; none where its own
    // choice is the right one. User-interface thread only.
    static std::vector<const char*> videoOutputOptions();

    // Making the engine's first instance and player loads its plug-in bank
    // and audio output, and the first file loads its decoder: the longest
    // steps of a start before any picture. warmUp begins all three, with the
    // options initialize would give, on a thread of its own while the program
    // makes its windows; the next initialize waits for all three and takes
    // that instance and player instead of making its own. endWarmUp waits for
    // the thread and frees what nobody took. User-interface thread only;
    // warmUp after the display is open.
    static void warmUp();
    static void endWarmUp();

    VlcPlayer() = default;
    ~VlcPlayer() override;

    PlayerKind playerKind() override { return PlayerKind::Vlc; }
    // Creates the engine instance and player. On false the caller calls
    // release; nothing made so far is freed here.
    bool initialize(HWND owner) override;
    void release() override;
    // False without an engine player, for a path longer than kPathMax - 1
    // bytes in UTF-8, or when the engine makes no media; the media held
    // before then stays set. Stops what plays first.
    bool open(const std::u16string& path) override;
    void play() override;
    bool isPlaying() override;
    void pause() override;
    void stop() override;
    std::int64_t getTime() override;
    std::int64_t getLength() override;
    void setTime(std::int64_t milliseconds) override;
    int getVolume() override;
    bool setVolume(int percent) override;
    int getState() override;
    void reserved(int) override {}
    // Binds the X11 window the engine draws the video into.
    void setWindow(HWND window) override;
    bool isMute() override;
    void toggleMute() override;
    bool hasVideo() override;

    // Set before attachEvents; called for each attached event with a null
    // user-data pointer.
    void setEventCallback(EventCallback callback) { eventCallback = callback; }
    void attachEvents();

private:
    libvlc_instance_t* instance = nullptr;
    libvlc_media_player_t* mediaPlayer = nullptr;
    libvlc_media_t* media = nullptr;
    libvlc_event_manager_t* eventManager = nullptr;
    EventCallback eventCallback = nullptr;
};
