#include "app/MainWindow.h"

#include "ads/libads.h"
#include "app/AppGlobals.h"
#include "app/FileOpening.h"
#include "app/Shell.h"
#include "app/WindowLayout.h"
#include "app/WindowTitle.h"
#include "desktop/DesktopIntegration.h"
#include "platform/dialogs.h"
#include "platform/gdi.h"
#include "platform/icons.h"
#include "platform/input.h"
#include "platform/paint.h"
#include "platform/window.h"
#include "playback/PlayLogic.h"
#include "res/ResourceIds.h"
#include "system/InstanceHandOff.h"
#include "ui/PlayWnd.h"
#include "ui/controlbar/PlayBar.h"

#include <algorithm>
#include <iterator>

namespace {

// The advertising library's answer that keeps the window open.
constexpr int kAdsKeepOpen = 2;

void setProgramIcon(HWND window) {
    HICON icon = LoadIconW(appGlobals.hInstance, resid::kProgramIcon);
    SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
}

void paintBlack(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    fillBackground(dc);
    EndPaint(window, &paint);
}

// The periodic work, in its fixed order.
void onTimer() {
    updateTitle();
    if (appGlobals.playWnd != nullptr)
        appGlobals.playWnd->updateCursor();
    if (appGlobals.playLogic != nullptr)
        appGlobals.playLogic->timerProc();
    if (appGlobals.playBar != nullptr)
        appGlobals.playBar->autoHide();
    DesktopIntegration::playbackMayHaveChanged();
}

void onSize(WPARAM sizeType) {
    if (sizeType != SIZE_MINIMIZED)
        layoutWindows();
    trackPlacement();
}

void onPlayerEvent(WPARAM eventType) {
    if (appGlobals.playLogic != nullptr)
        appGlobals.playLogic->onEngineEvent(static_cast<int>(eventType));
    DesktopIntegration::playbackMayHaveChanged();
}

} // namespace

void registerMainWindowClass(HINSTANCE instance) {
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof(existing);
    if (GetClassInfoExW(instance, kMainWindowClass, &existing))
        return;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = mainWndProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    windowClass.lpszClassName = kMainWindowClass;
    RegisterClassExW(&windowClass);
}

LRESULT mainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        setProgramIcon(window);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_SIZE:
        onSize(wParam);
        return 0;
    case WM_MOVE:
        trackPlacement();
        return 0;
    case WM_PAINT:
        paintBlack(window);
        return 0;
    case WM_CLOSE:
        onClose();
        return 0;
    case WM_ERASEBKGND:
        fillBackground(reinterpret_cast<HDC>(wParam));
        return 0;
    case WM_COMMAND:
        return runCommand(window, wParam, lParam);
    case WM_TIMER:
        onTimer();
        return 0;
    case WM_DROPFILES:
        onDropFiles(reinterpret_cast<HDROP>(wParam));
        return 0;
    case WMU_INSTANCE_PROBE:
        return WMU_INSTANCE_PROBE;
    case WMU_NEW_FILE:
        return onNewFileMessage();
    case kPlayerEventMessage:
        onPlayerEvent(wParam);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

namespace {

void toggleFullScreen() {
    if (appGlobals.fullScreen)
        leaveFullScreen();
    else
        enterFullScreen();
}

void refreshBarButtons() {
    if (appGlobals.playBar != nullptr)
        appGlobals.playBar->updateButtons();
}

void playOrPause(PlayLogic& logic) {
    if (logic.isPlaying())
        logic.pause();
    else
        logic.play();
}

// The commands that drive playback; false for any other id.
bool runPlaybackCommand(PlayLogic& logic, WORD id) {
    switch (id) {
    case resid::kPlay:
        playOrPause(logic);
        return true;
    case resid::kPause:
        logic.pause();
        return true;
    case resid::kStop:
        logic.stop();
        return true;
    case resid::kClose:
        if (logic.isPlaying())
            logic.stop();
        return true;
    case resid::kMute:
        logic.toggleMute();
        return true;
    case resid::kMoveForward:
        logic.seekStep(+1);
        return true;
    case resid::kMoveBackward:
        logic.seekStep(-1);
        return true;
    case resid::kPrevious:
        logic.playAdjacent(-1);
        return true;
    case resid::kNext:
        logic.playAdjacent(+1);
        return true;
    case resid::kVolumeUp:
        logic.stepVolume(+1);
        return true;
    case resid::kVolumeDown:
        logic.stepVolume(-1);
        return true;
    default:
        return false;
    }
}

// The commands of the window itself; false for any other id.
bool runWindowCommand(WORD id) {
    switch (id) {
    case resid::kAbout:
        DialogBoxParamW(appGlobals.hInstance, MAKEINTRESOURCEW(resid::kAboutDialog),
                        appGlobals.mainWindow, aboutDlgProc, 0);
        return true;
    case resid::kOpen:
        openFileDialog();
        return true;
    case resid::kExit:
        PostMessageW(appGlobals.mainWindow, WM_CLOSE, 0, 0);
        return true;
    case resid::kFullScreen:
        toggleFullScreen();
        refreshBarButtons();
        return true;
    case resid::kLeaveFullScreen:
        leaveFullScreen();
        refreshBarButtons();
        return true;
    default:
        return false;
    }
}

constexpr WORD kPlaybackCommands[] = {
    resid::kPlay, resid::kPause,       resid::kStop,         resid::kClose,
    resid::kMute, resid::kMoveForward, resid::kMoveBackward, resid::kPrevious,
    resid::kNext, resid::kVolumeUp,    resid::kVolumeDown,
};

bool isPlaybackCommand(WORD id) {
    return std::ranges::find(kPlaybackCommands, id) != std::end(kPlaybackCommands);
}

} // namespace

LRESULT runCommand(HWND window, WPARAM wParam, LPARAM lParam) {
    WORD id = LOWORD(wParam);
    if (runWindowCommand(id))
        return 0;
    if (isPlaybackCommand(id)) {
        // After the tear-down a queued command finds no play logic.
        if (appGlobals.playLogic != nullptr)
            runPlaybackCommand(*appGlobals.playLogic, id);
        return 0;
    }
    return DefWindowProcW(window, WM_COMMAND, wParam, lParam);
}

INT_PTR aboutDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        std::u16string text = std::u16string(kProductName) + u", Version " + kVersion;
        HWND textControl = GetDlgItem(dialog, resid::kAboutText);
        if (IsWindow(textControl))
            SetWindowTextW(textControl, text.c_str());
        return TRUE;
    }
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

void onClose() {
    if (libads_show(appGlobals.mainWindow, kProductName, kAdsAddress) == kAdsKeepOpen)
        return;
    if (!appGlobals.fullScreen && appGlobals.layoutReady) {
        appGlobals.placement.length = sizeof(appGlobals.placement);
        appGlobals.havePlacement = GetWindowPlacement(appGlobals.mainWindow, &appGlobals.placement);
    }
    ShowWindow(appGlobals.mainWindow, SW_HIDE);
    if (appGlobals.playLogic != nullptr)
        appGlobals.playLogic->stop();
    destroyPlayerWindows();
    DestroyWindow(appGlobals.mainWindow);
}
