#include "playback/VlcPlayer.h"

#include "platform/text.h"
#include "platform/video_output.h"

#include <cstdlib>
#include <dlfcn.h>
#include <future>
#include <string>
#include <thread>
#include <utility>
#include <vector>
#include <vlc/vlc.h>

namespace {

// Instance options: the engine shows no title over the video and leaves
// keyboard and mouse to the program.
constexpr const char* kInstanceOptions[] = {"--no-video-title-show", "--no-keyboard-events",
                                            "--no-mouse-events"};

constexpr libvlc_event_type_t kAttachedEvents[] = {
    libvlc_MediaPlayerTimeChanged, libvlc_MediaPlayerPlaying,    libvlc_MediaPlayerPaused,
    libvlc_MediaPlayerStopped,     libvlc_MediaPlayerEndReached,
};

static_assert(VlcPlayer::kEventTimeChanged == libvlc_MediaPlayerTimeChanged);
static_assert(VlcPlayer::kEventPlaying == libvlc_MediaPlayerPlaying);
static_assert(VlcPlayer::kEventPaused == libvlc_MediaPlayerPaused);
static_assert(VlcPlayer::kEventStopped == libvlc_MediaPlayerStopped);
static_assert(VlcPlayer::kEventEndReached == libvlc_MediaPlayerEndReached);

// The path in UTF-8 for the engine, or empty when it cannot be passed whole:
// longer than the platform's path limit, or holding a zero character that
// would cut it short and open another file.
std::string enginePath(const std::u16string& path) {
    if (path.empty() || path.find(u'\0') != std::u16string::npos)
        return {};
    std::string bytes = toUtf8(path);
    if (bytes.size() >= static_cast<std::size_t>(kPathMax))
        return {};
    return bytes;
}

// An engine instance and its player, made together.
struct Engine {
    libvlc_instance_t* instance = nullptr;
    libvlc_media_player_t* player = nullptr;
};

// What warmUp started: its thread hands the engine over through warmEngine,
// then goes on to load the decoder.
std::thread warmUpThread;
std::future<Engine> warmEngine;

// The engine's decoder plug-in, where the engine looks for it by default:
// beside the engine's own library. Empty when the engine is told to look
// elsewhere.
std::string decoderPluginPath() {
    Dl_info engine{};
    if (std::getenv("VLC_PLUGIN_PATH") != nullptr ||
        dladdr(reinterpret_cast<void*>(&libvlc_new), &engine) == 0 || engine.dli_fname == nullptr)
        return {};
    std::string path = engine.dli_fname;
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {};
    return path.erase(slash + 1) + "vlc/plugins/codec/libavcodec_plugin.so";
}

// Loads the plug-in that decodes nearly every video, the largest library the
// engine opens for a file (about 20 ms), so that the engine finds it loaded.
// It stays loaded, as the engine keeps it once used; a missing one is the
// engine's to report.
void preloadDecoder(const std::string& path) {
    if (!path.empty())
        dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

std::vector<const char*> instanceOptions() {
    std::vector<const char*> options(std::begin(kInstanceOptions), std::end(kInstanceOptions));
    for (const char* option : VlcPlayer::videoOutputOptions())
        options.push_back(option);
    return options;
}

// Making the player loads the audio output.
Engine newEngine(const std::vector<const char*>& options) {
    Engine engine{libvlc_new(static_cast<int>(options.size()), options.data()), nullptr};
    if (engine.instance != nullptr)
        engine.player = libvlc_media_player_new(engine.instance);
    return engine;
}

// Waits for the decoder's load too: the engine loads plug-ins of its own as
// soon as it plays, and each would wait for the loader, which that load
// holds, with nothing else able to run in the meantime.
Engine takeWarmEngine() {
    const Engine engine = warmEngine.valid() ? warmEngine.get() : Engine{};
    if (warmUpThread.joinable())
        warmUpThread.join();
    return engine;
}

} // namespace

void VlcPlayer::warmUp() {
    if (warmUpThread.joinable())
        return;
    std::promise<Engine> made;
    warmEngine = made.get_future();
    // The options are asked of the display here, on this thread.
    warmUpThread = std::thread([options = instanceOptions(), decoder = decoderPluginPath(),
                                made = std::move(made)]() mutable {
        made.set_value(newEngine(options));
        preloadDecoder(decoder);
    });
}

void VlcPlayer::endWarmUp() {
    const Engine unused = takeWarmEngine();
    if (unused.player != nullptr)
        libvlc_media_player_release(unused.player);
    if (unused.instance != nullptr)
        libvlc_release(unused.instance);
    if (warmUpThread.joinable())
        warmUpThread.join();
}

// Binding the player to a window clears its choice of output, so --vout has
// no effect; switching the OpenGL providers off leaves the engine its next
// outputs in its own order: X Video where the server has a port, else plain
// X11.
std::vector<const char*> VlcPlayer::videoOutputOptions() {
    if (displayHasAcceleratedGl())
        return {};
    return {"--gl=none", "--gles2=none"};
}

int VlcPlayer::eventType(const libvlc_event_t* event) {
    return event->type;
}

VlcPlayer::~VlcPlayer() {
    release();
}

bool VlcPlayer::initialize(HWND) {
    Engine engine = takeWarmEngine();
    if (engine.instance == nullptr)
        engine = newEngine(instanceOptions());
    instance = engine.instance;
    mediaPlayer = engine.player;
    if (mediaPlayer == nullptr)
        return false;
    eventManager = libvlc_media_player_event_manager(mediaPlayer);
    if (eventManager == nullptr)
        return false;
    libvlc_video_set_key_input(mediaPlayer, 0);
    libvlc_video_set_mouse_input(mediaPlayer, 0);
    return true;
}

void VlcPlayer::release() {
    if (mediaPlayer != nullptr) {
        libvlc_media_player_release(mediaPlayer);
        mediaPlayer = nullptr;
    }
    if (media != nullptr) {
        libvlc_media_release(media);
        media = nullptr;
    }
    if (instance != nullptr) {
        libvlc_release(instance);
        instance = nullptr;
    }
    eventManager = nullptr; // belongs to the media player
}

bool VlcPlayer::open(const std::u16string& path) {
    const std::string bytes = enginePath(path);
    if (mediaPlayer == nullptr || bytes.empty())
        return false;
    if (isPlaying())
        stop();
    libvlc_media_t* opened = libvlc_media_new_path(instance, bytes.c_str());
    if (opened == nullptr)
        return false;
    libvlc_media_player_set_media(mediaPlayer, opened);
    if (media != nullptr)
        libvlc_media_release(media);
    media = opened;
    return true;
}

void VlcPlayer::play() {
    if (mediaPlayer != nullptr)
        libvlc_media_player_play(mediaPlayer);
}

bool VlcPlayer::isPlaying() {
    return mediaPlayer != nullptr && libvlc_media_player_is_playing(mediaPlayer) != 0;
}

void VlcPlayer::pause() {
    if (mediaPlayer != nullptr)
        libvlc_media_player_pause(mediaPlayer);
}

void VlcPlayer::stop() {
    if (mediaPlayer != nullptr)
        libvlc_media_player_stop(mediaPlayer);
    clearCachedLength();
}

std::int64_t VlcPlayer::getTime() {
    return mediaPlayer != nullptr ? libvlc_media_player_get_time(mediaPlayer) : 0;
}

std::int64_t VlcPlayer::getLength() {
    if (mediaPlayer == nullptr)
        return 0;
    return cachedLengthOr([this] { return libvlc_media_player_get_length(mediaPlayer); });
}

void VlcPlayer::setTime(std::int64_t milliseconds) {
    if (mediaPlayer != nullptr)
        libvlc_media_player_set_time(mediaPlayer, milliseconds);
}

int VlcPlayer::getVolume() {
    return mediaPlayer != nullptr ? libvlc_audio_get_volume(mediaPlayer) : 0;
}

bool VlcPlayer::setVolume(int percent) {
    return mediaPlayer != nullptr && libvlc_audio_set_volume(mediaPlayer, percent) == 0;
}

int VlcPlayer::getState() {
    return mediaPlayer != nullptr ? libvlc_media_player_get_state(mediaPlayer) : 0;
}

void VlcPlayer::setWindow(HWND window) {
    if (mediaPlayer != nullptr)
        libvlc_media_player_set_xwindow(mediaPlayer,
                                        static_cast<std::uint32_t>(xidFromHwnd(window)));
}

bool VlcPlayer::isMute() {
    return mediaPlayer != nullptr && libvlc_audio_get_mute(mediaPlayer) != 0;
}

void VlcPlayer::toggleMute() {
    if (mediaPlayer != nullptr)
        libvlc_audio_set_mute(mediaPlayer, isMute() ? 0 : 1);
}

bool VlcPlayer::hasVideo() {
    return mediaPlayer != nullptr && libvlc_video_get_track_count(mediaPlayer) != 0;
}

void VlcPlayer::attachEvents() {
    if (eventManager == nullptr || eventCallback == nullptr)
        return;
    for (const libvlc_event_type_t type : kAttachedEvents)
        libvlc_event_attach(eventManager, type, eventCallback, nullptr);
}
