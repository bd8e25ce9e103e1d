// What the control bar's files share: the button table and the way to the
// current player. Internal to ui/controlbar/.
#pragma once

#include "app/AppGlobals.h"
#include "playback/PlayLogic.h"
#include "res/ResourceIds.h"

// One control of the bar: its picture, its tip and the command it posts
// (0 for the two slider areas, which post nothing).
struct BarButton {
    int id;
    LPCWSTR resource;
    LPCWSTR tip;
    WORD command;
};

// In the order the bar loads and registers them; ended by id 0.
inline constexpr BarButton kBarButtons[] = {
    {resid::kBarOpen, u"IDB_OPEN", u"Open", resid::kOpen},
    {resid::kBarPlay, u"IDB_PLAY", u"Play", resid::kPlay},
    {resid::kBarPause, u"IDB_PAUSE", u"Pause", resid::kPause},
    {resid::kBarStop, u"IDB_STOP", u"Stop", resid::kStop},
    {resid::kBarPrevious, u"IDB_PREV", u"Prev", resid::kPrevious},
    {resid::kBarNext, u"IDB_NEXT", u"Next", resid::kNext},
    {resid::kBarMute, u"IDB_MUTE", u"Mute On/Off", resid::kMute},
    {resid::kBarTime, u"IDB_TIME_BKG", nullptr, 0},
    {resid::kBarVolume, u"IDB_VOLUME_BAR", nullptr, 0},
    {resid::kBarFullScreen, u"IDB_FULLSCREEN1", u"Full Screen", resid::kFullScreen},
    {resid::kBarLeaveFullScreen, u"IDB_FULLSCREEN2", u"Leave Full Screen", resid::kFullScreen},
    {0, nullptr, nullptr, 0},
};

// The play logic's current player; null without a play logic or a file.
inline MediaPlayer* currentBarPlayer() {
    return appGlobals.playLogic != nullptr ? appGlobals.playLogic->player() : nullptr;
}

// The current player's state, 0 without one.
inline int currentBarPlayerState() {
    MediaPlayer* player = currentBarPlayer();
    return player != nullptr ? player->getState() : kStateNothingSpecial;
}

// Draws the whole image into the rectangle, through a graphics object made
// for this one call.
inline void drawBarImage(HDC dc, Gdiplus::Image* image, int x, int y, int width, int height) {
    Gdiplus::Graphics graphics(dc);
    graphics.DrawImage(image, x, y, width, height);
}
