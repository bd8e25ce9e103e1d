// The cursor hides itself over playing video after a rest, and comes back
// when the mouse moves.
#include "app/AppGlobals.h"
#include "platform/input.h"
#include "platform/kernel.h"
#include "platform/window_state.h"
#include "ui/PlayWnd.h"

#include <cstdlib>

namespace {

// Moves of up to this many pixels on both axes count as rest, so a hand on
// the mouse does not keep the cursor up.
constexpr LONG kStillPixels = 5;
constexpr DWORD kRestBeforeHidingMs = 5000;

} // namespace

void PlayWnd::updateCursor() {
    POINT at{};
    GetCursorPos(&at);
    if (std::abs(at.x - lastCursorX_) > kStillPixels ||
        std::abs(at.y - lastCursorY_) > kStillPixels) {
        lastCursorX_ = at.x;
        lastCursorY_ = at.y;
        lastActivity_ = GetTickCount();
        if (cursorHidden_)
            ShowCursor(TRUE);
        cursorHidden_ = FALSE;
        return;
    }
    if (!restsOverPlayingVideo(at))
        return;
    // Unsigned, so the difference stays right when the tick count wraps.
    if (GetTickCount() - lastActivity_ >= kRestBeforeHidingMs) {
        if (!cursorHidden_)
            ShowCursor(FALSE);
        cursorHidden_ = TRUE;
    }
}

bool PlayWnd::restsOverPlayingVideo(POINT at) const {
    MediaPlayer* player = currentPlayer();
    if (player == nullptr || player->getState() != kStatePlaying)
        return false;
    RECT area{};
    GetWindowRect(area_, &area);
    return PtInRect(&area, at) != FALSE;
}
