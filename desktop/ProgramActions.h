// What a remote control may do to the program, each done the way the
// program's own controls do it: a command as its key sends it, a seek as the
// time bar makes it, the volume as the volume bar sets it, a file as a drop
// loads it. User-interface thread only; each may take as long as its
// control does (pausing waits for the engine, a file that does not load
// shows its error box).
#pragma once

#include "platform/types.h"

#include <cstdint>
#include <string>

// The WM_COMMAND of a key (res/ResourceIds.h), sent to the main window.
void sendProgramCommand(WORD commandId);
// Moves playback to milliseconds, as a click on the time bar does.
void seekAsTimeBar(std::int64_t milliseconds);
// Sets the volume (0 to 100), as the volume bar does; this also unmutes.
void setVolumeAsVolumeBar(int volume);
// Loads path as a dropped file is loaded.
void openAsDrop(const std::u16string& path);
// Brings the main window to the front as a start handing over a file does,
// restoring it first when it is minimised.
void raiseMainWindow();
