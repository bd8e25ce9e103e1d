// The control bar: the skinned strip below the video with its picture
// buttons, the time bar with the time text and the volume bar. One instance
// per process, reached through PlayBar::instance; the shell keeps a copy in
// appGlobals.playBar.
//
// User-interface thread only, except where an operation says otherwise. The
// back buffers are guarded by bufferLock, an auto-reset event used as a
// non-recursive mutex; no operation takes it while holding it.
#pragma once

#include "platform/controls.h"
#include "platform/imaging.h"
#include "platform/types.h"
#include "playback/MediaPlayer.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

// A memory device context with a 32-bit DIB section selected into it. All
// zero when empty.
struct BackBuffer {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    int width = 0;
    int height = 0;
};

class PlayBar {
public:
    // The single instance, made on first use; null if it cannot be made.
    static PlayBar* instance();
    // Deletes the single instance and forgets it.
    static void release();

    virtual ~PlayBar();
    PlayBar(const PlayBar&) = delete;
    PlayBar& operator=(const PlayBar&) = delete;

    // Creates the bar window (dialog 134) as a child of parent and its
    // tooltip window, and shows the bar. True at once when the bar exists.
    bool create(HINSTANCE instance, HWND parent);
    // Registers the tooltips and makes the time text's font. Always true.
    bool initControls();
    // 0 without a bar window, 27 without a background image, else the
    // background image's height.
    int barHeight() const;
    // Shows, hides, enables and disables the buttons for the player state,
    // the play list and the full-screen flag.
    void updateButtons();
    // Places every control and redraws the sliders; on every size change.
    void layout();
    // Destroys the tooltip window, then the bar window.
    void destroyWindows();

    HWND window() const { return hwnd_; }
    HWND tooltipWindow() const { return tooltip_; }
    // The picture of a control, or null.
    Gdiplus::Image* imageFor(int controlId) const;

    // Draws the time bar with the player's time and length and puts it on
    // screen. Any thread.
    void refreshTime();
    // Shows the play logic's volume (0 while muted), when it changed.
    void refreshVolume();
    // Forgets the length, turns auto-hide off and redraws the time display.
    void resetPosition();
    // Every UI timer tick: in full screen, hides the bar after 5 s of rest
    // away from it and shows it again after a move of 5 pixels.
    void autoHide();
    void armAutoHide();
    void disarmAutoHide();

    // "hh:mm:ss" (hours not wrapped); for PlayerKind::Swf the plain number.
    static std::u16string formatTime(std::int64_t milliseconds, PlayerKind kind);

    // What the bar shows, for the shell and tests.
    std::int64_t shownTime() const { return time_; }
    std::int64_t shownLength() const { return length_; }
    int shownVolume() const { return volume_; }
    DWORD autoHideTick() const { return autoHideTick_; }

    static INT_PTR dialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    // Where the last layout put a slider; the drawing reads it under
    // bufferLock, so that no thread but the user-interface thread asks the
    // window system.
    struct SliderPlace {
        bool placed = false;
        RECT rect{};
    };

    PlayBar();
    void loadImages();
    bool createTooltipWindow(HINSTANCE instance);
    void paintWindow(HWND window);
    void onMouse(HWND window, UINT message, LPARAM point);

    // Buttons and layout.
    int placeControl(int controlId, int x, int direction, int verticalOffset);
    void placeControls();
    void rememberSliders();
    void addTooltips();
    void showControl(int controlId, bool show);
    void updatePlayListButtons(int state);
    void updateFullScreenButtons();
    void onDrawItem(const DRAWITEMSTRUCT* item);
    BOOL onCommand(WORD id);

    // Sliders and painting.
    void ensureBuffers();
    void fillBackgroundBuffer(int width, const RECT& client);
    static void freeBuffer(BackBuffer& buffer);
    bool hasComposeBuffer() const;
    void redrawSlidersLocked();
    void present(HDC target);
    void buildTimeStrips();
    void drawTimeBar(HDC dc);
    void drawPlayedPart(HDC dc, const RECT& track, int played);
    void drawTimeText(HDC dc, const RECT& track);
    void drawVolumeBar(HDC dc);
    const SliderPlace& sliderPlace(int controlId) const;
    void copyBackground(int controlId, HDC dc);
    void copyBackgroundToItem(HDC itemDc, int controlId);
    static void tileImage(HDC dc, Gdiplus::Image* image, int x, int y, int width);
    void onPaint(HDC dc);
    void readPlayerPosition();
    void onLButtonDown(LPARAM point);
    void trackSlider(LPARAM point);
    RECT controlRect(int controlId) const;
    void lock();
    void unlock();

    HWND hwnd_ = nullptr;
    std::map<int, std::unique_ptr<Gdiplus::Image>> images_;
    HBRUSH brush_ = nullptr;
    std::unique_ptr<Gdiplus::Image> backgroundImage_;
    std::unique_ptr<Gdiplus::Image> volumeBallImage_;
    std::unique_ptr<Gdiplus::Image> timeFillImage_;
    std::unique_ptr<Gdiplus::Image> timeBallImage_;
    BackBuffer composeBuffer_;
    BackBuffer backgroundBuffer_;
    // The time bar's strip as the last layout left it: background with the
    // tiled track, and the same with the played part over all of it. A
    // refresh copies from them instead of tiling the pictures again.
    BackBuffer trackStrip_;
    BackBuffer playedStrip_;
    // Written by whichever thread refreshes, read by the drawing.
    std::atomic<int> volume_{100};
    std::atomic<std::int64_t> time_{0};
    std::atomic<std::int64_t> length_{0};
    int dragId_ = 0;
    POINT lastCursor_{};
    DWORD autoHideTick_ = 0;
    bool drawn_ = false;
    HANDLE bufferLock_ = nullptr;
    HWND tooltip_ = nullptr;
    HFONT font_ = nullptr;
    // Read from the thumb images once, when the bar is made.
    int timeThumbWidth_ = 0;
    int volumeThumbWidth_ = 0;
    SliderPlace timePlace_;
    SliderPlace volumePlace_;
    int placedBarHeight_ = 0;
};
