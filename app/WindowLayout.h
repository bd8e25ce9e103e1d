// The split of the main window between the video window and the control bar,
// the minimum size, the first-time size and position, and full-screen mode.
// User-interface thread only.
#pragma once

#include "platform/types.h"

constexpr int kDefaultVideoWidth = 672;
constexpr int kDefaultVideoHeight = 420;
constexpr int kMinimumVideoWidth = 480;
constexpr int kMinimumVideoHeight = 300;
// The style bits full screen takes off and gives back.
constexpr LONG kFrameStyles = 0x00C40000; // WS_CAPTION | WS_THICKFRAME

// Places the video window and the control bar; keeps the client area at the
// minimum; gives a first window without a placement its default size and
// centres it. Does nothing until appGlobals.layoutReady.
void layoutWindows();
// Borderless over the whole primary screen; nothing when already there.
void enterFullScreen();
// Frame and the placement from before full screen back; nothing when not in
// full screen.
void leaveFullScreen();
// Records the normal-mode placement in appGlobals (not in full screen).
void trackPlacement();
// Fills the main window's client area with black.
void fillBackground(HDC dc);
// Forgets that the first layout has run, so that the next one sizes and
// centres the window again. For a shell started more than once in a process.
void resetFirstLayout();
