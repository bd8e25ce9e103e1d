// The video window's context menu: what can be chosen now, and where the
// choice goes.
#include "app/AppGlobals.h"
#include "platform/input.h"
#include "platform/messages.h"
#include "platform/popupmenu.h"
#include "playback/PlayLogic.h"
#include "res/ResourceIds.h"
#include "ui/PlayWnd.h"

namespace {

void grey(HMENU popup, UINT command) {
    EnableMenuItem(popup, command, MF_BYCOMMAND | MF_DISABLED | MF_GRAYED);
}

void greyPlaybackItems(HMENU popup, MediaPlayer* player) {
    if (player != nullptr && player->isPlaying()) {
        grey(popup, resid::kPlay);
        return;
    }
    grey(popup, resid::kPause);
    const int state = player != nullptr ? player->getState() : 0;
    if (state != kStatePaused)
        grey(popup, resid::kStop);
    if (appGlobals.playLogic == nullptr || !appGlobals.playLogic->hasPlayList())
        grey(popup, resid::kPlay);
}

} // namespace

HMENU PlayWnd::prepareContextMenu(HMENU menu) {
    const HMENU popup = GetSubMenu(menu, 0);
    RemoveMenu(popup, appGlobals.fullScreen ? resid::kFullScreen : resid::kLeaveFullScreen,
               MF_BYCOMMAND);
    greyPlaybackItems(popup, currentPlayer());
    if (appGlobals.playLogic == nullptr || !appGlobals.playLogic->hasAdjacent()) {
        grey(popup, resid::kPrevious);
        grey(popup, resid::kNext);
    }
    return popup;
}

void PlayWnd::showContextMenu(HMENU menu) {
    const HMENU popup = prepareContextMenu(menu);
    POINT at{};
    GetCursorPos(&at);
    const int chosen =
        TrackPopupMenu(popup, TPM_RETURNCMD, at.x, at.y, 0, appGlobals.mainWindow, nullptr);
    if (chosen > 0)
        PostMessageA(appGlobals.mainWindow, WM_COMMAND, static_cast<WPARAM>(chosen), 0);
    DestroyMenu(menu);
}
