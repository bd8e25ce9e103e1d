// What a Linux desktop expects of a video player beyond its window: the
// screen saver held off while a video plays, and the MPRIS remote control
// on the session bus. It follows playback by comparing what it sees now
// with what it saw last, and changes playback only as the program's own
// controls do. The process has at most one; the shell starts it once the
// main window and the play logic exist and ends it before tearing them
// down. Without a session bus it holds the screen saver off through the X
// server and prints nothing. User-interface thread only; it adds no thread.
#pragma once

#include "desktop/MprisService.h"
#include "desktop/PlaybackSnapshot.h"
#include "desktop/RemoteCommands.h"
#include "desktop/ScreenSaverInhibitor.h"
#include "desktop/SessionBus.h"
#include "platform/types.h"

#include <memory>

class DesktopIntegration {
public:
    // Starts the one integration for mainWindow; nothing when one runs.
    static void start(HWND mainWindow);
    // Lets the screen saver go, hands the bus what is queued and closes it.
    // Nothing when none runs, so it may be called more than once.
    static void end();
    // On every engine event and UI timer tick: reacts to what changed in
    // playback since the last look. Cheap when nothing changed.
    static void playbackMayHaveChanged();

    ~DesktopIntegration();
    DesktopIntegration(const DesktopIntegration&) = delete;
    DesktopIntegration& operator=(const DesktopIntegration&) = delete;

private:
    explicit DesktopIntegration(HWND mainWindow);
    void connect();
    void check();
    void busLost();

    // Declared first, closed last: everything below may still send on it.
    SessionBus bus_;
    ScreenSaverInhibitor inhibitor_;
    RemoteCommands commands_;
    std::unique_ptr<MprisService> mpris_; // null without a bus
    PlaybackSnapshot last_;
};
