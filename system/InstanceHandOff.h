// The hand-off of a file to an instance already running: the running
// instance publishes its main window under Software\<product> of the current
// user; a new instance given a file probes that window, leaves the path there
// and tells the window to fetch it. User-interface thread only.
#pragma once

#include "platform/types.h"

#include <string>

// Answered with the same number by a running instance's main window.
constexpr UINT WMU_INSTANCE_PROBE = 0x81F7;
// Posted to the running instance: the handed path is waiting in the key.
constexpr UINT WMU_NEW_FILE = 0x81F8;

// True when a live instance answered the probe, the path was stored for it
// and it was told to load it; this process should then end. False (and
// nothing told) when there is no such instance, the path is longer than the
// platform's limit or it cannot be stored. Waits at most the layer's bound
// for cross-process messages.
bool handOffFile(LPCWSTR productName, const std::u16string& path);

// Records the main window as the one later starts hand their files to.
bool publishMainWindow(LPCWSTR productName, HWND mainWindow);

// The path last handed over; empty when there is none, or the stored value
// is not a terminated string within the platform's path limit.
std::u16string readHandedFile(LPCWSTR productName);

// WMU_NEW_FILE: loads the handed file and brings the window to the front,
// unless it is minimised or the file could not be loaded.
LRESULT onNewFileMessage();
