// Hiding the bar in full screen while the mouse rests away from it.
#include "platform/input.h"
#include "platform/kernel.h"
#include "platform/window.h"
#include "platform/window_state.h"
#include "ui/controlbar/PlayBar.h"
#include "ui/controlbar/PlayBarShared.h"

#include <cstdlib>

namespace {

constexpr DWORD kRestMs = 5000;
constexpr int kMoveThreshold = 5;

// 0 means off, so a clock that reads 0 counts as 1.
DWORD nonZeroTick() {
    const DWORD now = GetTickCount();
    return now != 0 ? now : 1;
}

void setShown(HWND bar, bool show) {
    ShowWindow(bar, show ? SW_SHOW : SW_HIDE);
    PostMessageW(appGlobals.mainWindow, WM_SIZE, 0, 0);
}

} // namespace

void PlayBar::autoHide() {
    if (autoHideTick_ == 0 || hwnd_ == nullptr || !IsWindow(hwnd_))
        return;
    const DWORD now = nonZeroTick();
    const bool visible = (GetWindowLongW(hwnd_, GWL_STYLE) & WS_VISIBLE) != 0;
    POINT cursor{};
    GetCursorPos(&cursor);
    RECT bar{};
    GetWindowRect(hwnd_, &bar);
    // A hidden bar is not under the cursor: a move into its old place must
    // bring it back.
    if (visible && PtInRect(&bar, cursor))
        return;
    if (std::abs(cursor.x - lastCursor_.x) < kMoveThreshold &&
        std::abs(cursor.y - lastCursor_.y) < kMoveThreshold) {
        if (now - autoHideTick_ > kRestMs && visible)
            setShown(hwnd_, false);
        return;
    }
    if (!visible)
        setShown(hwnd_, true);
    autoHideTick_ = now;
    lastCursor_ = cursor;
}

void PlayBar::armAutoHide() {
    autoHideTick_ = nonZeroTick();
    GetCursorPos(&lastCursor_);
}

void PlayBar::disarmAutoHide() {
    autoHideTick_ = 0;
}
