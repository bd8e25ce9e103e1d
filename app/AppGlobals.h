// The shell's one process-wide record and the product's fixed texts. The
// shell writes the record; the play logic, the video window and the control
// bar read it. Every field is used on the user-interface thread only, except
// mainWindow, which is set before any engine thread starts and never changes
// afterwards.
#pragma once

#include "platform/types.h"
#include "platform/window_state.h"

class PlayLogic;
class PlayWnd;
class PlayBar;
class MediaPlayerApp;

struct AppGlobals {
    HINSTANCE hInstance = nullptr;
    HWND mainWindow = nullptr;      // never cleared once set
    PlayLogic* playLogic = nullptr; // owned
    PlayWnd* playWnd = nullptr;
    PlayBar* playBar = nullptr;
    UINT_PTR timerId = 0;
    BOOL havePlacement = FALSE;
    WINDOWPLACEMENT placement{}; // the last normal-mode placement
    BOOL fullScreen = FALSE;
    BOOL layoutReady = FALSE;      // layout and placement tracking enabled
    MediaPlayerApp* app = nullptr; // owned
};

extern AppGlobals appGlobals;

inline constexpr LPCWSTR kProductName = u"Quorvid";
inline constexpr LPCWSTR kInitialTitle = u"Media Player";
inline constexpr LPCWSTR kVersion = u"1.0";
inline constexpr LPCWSTR kAdsAddress = u"http://ads.example.com/ads/quorvid/ads.php";

// The UI timer: id and period.
constexpr UINT_PTR kUiTimerId = 100;
constexpr UINT kUiTimerPeriod = 260;
