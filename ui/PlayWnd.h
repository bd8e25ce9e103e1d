// The video window: the video area (dialog 169) with the idle logo and the
// maker link, and the video surface (dialog 170) inside it that libvlc draws
// into. One instance per process, reached through PlayWnd::instance; the
// shell keeps a copy in appGlobals.playWnd. User-interface thread only.
#pragma once

#include "platform/imaging.h"
#include "platform/types.h"
#include "playback/MediaPlayer.h"

inline constexpr LPCWSTR kMakerLinkText = u"Powered by Tarnwell";
inline constexpr LPCWSTR kMakerAddress = u"https://www.example.com/";

class PlayWnd {
public:
    // The single instance, made on first use; null if it cannot be made.
    static PlayWnd* instance();
    // Deletes the single instance; the next instance() makes a new one.
    static void deleteInstance();

    virtual ~PlayWnd();
    PlayWnd(const PlayWnd&) = delete;
    PlayWnd& operator=(const PlayWnd&) = delete;

    // Creates the video area, hidden, as a child of parent. True when it
    // exists.
    bool create(HINSTANCE instance, HWND parent);
    // Loads the idle logo and restarts the cursor auto-hide clock.
    void initIdleState(HINSTANCE instance);
    // Makes (or, for the kind of the current file, keeps) the video surface,
    // lays it out and hides it. False for a kind without a surface.
    bool open(PlayerKind kind, HINSTANCE instance);
    // Shows or hides the surface, if there is one.
    void showVideo(bool show);
    HWND surfaceWindow() const { return surface_; }
    HWND areaWindow() const { return area_; }
    HWND linkWindow() const { return link_; }
    // Every UI timer tick: hides the cursor after 5 s of rest over playing
    // video, shows it again after a move of more than 5 pixels.
    void updateCursor();
    bool cursorHidden() const { return cursorHidden_ != FALSE; }
    // Deletes the link font and destroys the link, surface and area. A
    // second call does nothing.
    void destroyWindows();
    void layout();
    void paint(HDC dc, bool surface);
    // Tracks the menu's first pop-up at the cursor and posts the choice to
    // the main window. Destroys the menu.
    void showContextMenu(HMENU menu);
    // The first pop-up of the loaded context menu, with the full-screen item
    // that does not apply removed and what cannot be done now greyed: Play
    // while playing, or Pause, Stop (unless paused) and Play without a play
    // list when not; Previous and Next without a neighbour to step to.
    static HMENU prepareContextMenu(HMENU menu);

    static INT_PTR areaProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static INT_PTR surfaceProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    PlayWnd() = default;
    void initArea(HWND area);
    bool restsOverPlayingVideo(POINT at) const;
    // The play logic's player, or null.
    static MediaPlayer* currentPlayer();

    HWND area_ = nullptr;
    HWND surface_ = nullptr;
    HFONT linkFont_ = nullptr;
    HWND link_ = nullptr;
    Gdiplus::Image* logo_ = nullptr;
    DWORD lastActivity_ = 0;
    LONG lastCursorX_ = 0;
    LONG lastCursorY_ = 0;
    BOOL cursorHidden_ = FALSE;
};
