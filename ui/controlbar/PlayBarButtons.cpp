// The bar's buttons: tooltips, which of them show for the player state, where
// every control goes, and how a button draws itself.
#include "platform/commctrl.h"
#include "platform/gdi.h"
#include "platform/paint.h"
#include "platform/window.h"
#include "platform/window_state.h"
#include "ui/controlbar/PlayBar.h"
#include "ui/controlbar/PlayBarShared.h"

#include <algorithm>

namespace {

// The first two ids show, the last two hide. Open shares its place with
// Stop, Play with Pause.
constexpr int kIdleButtons[] = {resid::kBarOpen, resid::kBarPlay, resid::kBarStop, resid::kBarPause,
                                0};
constexpr int kPlayingButtons[] = {resid::kBarStop, resid::kBarPause, resid::kBarOpen,
                                   resid::kBarPlay, 0};
constexpr int kPausedButtons[] = {resid::kBarStop, resid::kBarPlay, resid::kBarOpen,
                                  resid::kBarPause, 0};

const int* buttonsFor(int state) {
    if (state == kStatePlaying)
        return kPlayingButtons;
    return state == kStatePaused ? kPausedButtons : kIdleButtons;
}

int playListCount() {
    return appGlobals.playLogic != nullptr ? appGlobals.playLogic->playList().count() : 0;
}

int playListCurrent() {
    return appGlobals.playLogic != nullptr ? appGlobals.playLogic->playList().currentIndex() : -1;
}

} // namespace

void PlayBar::addTooltips() {
    if (tooltip_ == nullptr || !IsWindow(tooltip_))
        return;
    for (const BarButton* row = kBarButtons; row->id != 0; ++row) {
        const HWND control = GetDlgItem(hwnd_, row->id);
        if (row->tip == nullptr || row->tip[0] == 0 || control == nullptr)
            continue;
        TOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = hwnd_;
        tool.uId = reinterpret_cast<UINT_PTR>(control);
        tool.lpszText = const_cast<LPWSTR>(row->tip);
        SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

void PlayBar::showControl(int controlId, bool show) {
    const HWND control = GetDlgItem(hwnd_, controlId);
    if (control == nullptr)
        return;
    EnableWindow(control, show);
    ShowWindow(control, show ? SW_SHOW : SW_HIDE);
}

void PlayBar::updateButtons() {
    if (hwnd_ == nullptr || !IsWindow(hwnd_))
        return;
    const int state = currentBarPlayerState();
    const int* list = buttonsFor(state);
    showControl(list[2], false);
    showControl(list[3], false);
    showControl(list[0], true);
    showControl(list[1], true);
    updatePlayListButtons(state);
    updateFullScreenButtons();
}

void PlayBar::updatePlayListButtons(int state) {
    const int count = playListCount();
    const bool adjacent = count >= 2 && playListCurrent() >= 0;
    for (const int id : {resid::kBarPrevious, resid::kBarNext})
        if (const HWND control = GetDlgItem(hwnd_, id)) {
            EnableWindow(control, adjacent);
            ShowWindow(control, SW_SHOW);
        }
    if (state == kStatePlaying)
        return;
    if (const HWND play = GetDlgItem(hwnd_, resid::kBarPlay)) {
        EnableWindow(play, count >= 1);
        ShowWindow(play, SW_SHOW);
    }
    if (state != kStatePaused)
        time_ = 0;
}

void PlayBar::updateFullScreenButtons() {
    const bool fullScreen = appGlobals.fullScreen != FALSE;
    showControl(resid::kBarFullScreen, !fullScreen);
    showControl(resid::kBarLeaveFullScreen, fullScreen);
}

int PlayBar::placeControl(int controlId, int x, int direction, int verticalOffset) {
    const HWND control = GetDlgItem(hwnd_, controlId);
    Gdiplus::Image* image = imageFor(controlId);
    if (control == nullptr || image == nullptr)
        return x;
    const int width = static_cast<int>(image->GetWidth());
    const int height = static_cast<int>(image->GetHeight());
    const int top = (barHeight() - height) / 2 + verticalOffset;
    if (direction > 0) {
        MoveWindow(control, x, top, width, height, FALSE);
        return x + width + 1;
    }
    MoveWindow(control, x - width, top, width, height, FALSE);
    return x - width - 1;
}

// Left group from the left edge, right group from the right edge, the time
// bar in between.
void PlayBar::placeControls() {
    RECT client{};
    GetClientRect(hwnd_, &client);
    placeControl(resid::kBarOpen, 1, 1, 0);
    int x = placeControl(resid::kBarStop, 1, 1, 0);
    placeControl(resid::kBarPlay, x, 1, 0);
    x = placeControl(resid::kBarPause, x, 1, 0);
    x = placeControl(resid::kBarPrevious, x, 1, 0);
    const int left = placeControl(resid::kBarNext, x, 1, 0);
    x = client.right - 1;
    placeControl(resid::kBarFullScreen, x, -1, 0);
    x = placeControl(resid::kBarLeaveFullScreen, x, -1, 0);
    x = placeControl(resid::kBarMute, x, -1, 3);
    const int right = placeControl(resid::kBarVolume, x, -1, 3);
    const HWND timeBar = GetDlgItem(hwnd_, resid::kBarTime);
    Gdiplus::Image* track = imageFor(resid::kBarTime);
    if (timeBar == nullptr || track == nullptr)
        return;
    const int height = static_cast<int>(track->GetHeight());
    // A bar too narrow for both groups leaves the time bar empty, not negative.
    MoveWindow(timeBar, left, (barHeight() - height) / 2 + 4, std::max(right - left, 0), height,
               FALSE);
}

void PlayBar::rememberSliders() {
    for (const int id : {resid::kBarTime, resid::kBarVolume}) {
        SliderPlace& place = id == resid::kBarTime ? timePlace_ : volumePlace_;
        place.placed = GetDlgItem(hwnd_, id) != nullptr;
        place.rect = controlRect(id);
    }
    placedBarHeight_ = barHeight();
}

void PlayBar::layout() {
    if (hwnd_ == nullptr || !IsWindow(hwnd_))
        return;
    lock();
    placeControls();
    rememberSliders();
    InvalidateRect(hwnd_, nullptr, FALSE);
    ensureBuffers();
    redrawSlidersLocked();
    unlock();
}

RECT PlayBar::controlRect(int controlId) const {
    RECT rect{};
    const HWND control = GetDlgItem(hwnd_, controlId);
    if (control == nullptr || !GetWindowRect(control, &rect))
        return RECT{};
    MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

void PlayBar::onDrawItem(const DRAWITEMSTRUCT* item) {
    Gdiplus::Image* image = imageFor(static_cast<int>(item->CtlID));
    if (item->CtlType != ODT_BUTTON || image == nullptr)
        return;
    const bool pressed =
        (item->itemAction & ODA_SELECT) != 0 || (item->itemState & ODS_SELECTED) != 0;
    const int offset = pressed ? 1 : 0;
    copyBackgroundToItem(item->hDC, static_cast<int>(item->CtlID));
    drawBarImage(item->hDC, image, item->rcItem.left + offset, item->rcItem.top + offset,
                 static_cast<int>(image->GetWidth()), static_cast<int>(image->GetHeight()));
}
