#include "desktop/ProgramActions.h"

#include "app/AppGlobals.h"
#include "app/FileOpening.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "platform/window_state.h"
#include "playback/PlayLogic.h"
#include "ui/controlbar/PlayBar.h"

void sendProgramCommand(WORD commandId) {
    if (IsWindow(appGlobals.mainWindow))
        SendMessageW(appGlobals.mainWindow, WM_COMMAND, MAKEWPARAM(commandId, 0), 0);
}

void seekAsTimeBar(std::int64_t milliseconds) {
    MediaPlayer* player =
        appGlobals.playLogic != nullptr ? appGlobals.playLogic->player() : nullptr;
    if (player == nullptr)
        return;
    player->setTime(milliseconds);
    if (appGlobals.playBar != nullptr)
        appGlobals.playBar->refreshTime();
}

void setVolumeAsVolumeBar(int volume) {
    if (appGlobals.playLogic != nullptr)
        appGlobals.playLogic->setVolume(volume);
}

void openAsDrop(const std::u16string& path) {
    if (!path.empty())
        loadFile(path);
}

void raiseMainWindow() {
    HWND window = appGlobals.mainWindow;
    if (!IsWindow(window))
        return;
    if (IsIconic(window))
        ShowWindow(window, SW_RESTORE);
    SetForegroundWindow(window);
    SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}
