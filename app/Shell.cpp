#include "app/Shell.h"

#include "app/AppGlobals.h"
#include "app/FileOpening.h"
#include "app/MainWindow.h"
#include "app/Quorvid.h"
#include "app/WindowLayout.h"
#include "desktop/DesktopIntegration.h"
#include "platform/accelerators.h"
#include "platform/commctrl.h"
#include "platform/dragdrop.h"
#include "platform/files.h"
#include "platform/imaging.h"
#include "platform/kernel.h"
#include "platform/messages.h"
#include "platform/paint.h"
#include "platform/text.h"
#include "platform/window.h"
#include "platform/window_state.h"
#include "playback/PlayLogic.h"
#include "playback/VlcPlayer.h"
#include "res/ResourceIds.h"
#include "system/InstanceHandOff.h"
#include "system/SettingsStore.h"
#include "ui/HyperlinkControl.h"
#include "ui/PlayWnd.h"
#include "ui/controlbar/PlayBar.h"

#include <cstdio>
#include <new>

namespace {

ULONG_PTR imagingToken = 0;

// Start-up failures end the process with one line and a non-zero code.
int failStartUp(const char* reason) {
    std::fprintf(stderr, "quorvid: %s\n", reason);
    return 1;
}

bool namesReadableFile(const std::u16string& commandTail) {
    return !commandTail.empty() && isReadableFile(commandTail.c_str());
}

void applySavedPlacement() {
    if (!appGlobals.havePlacement)
        return;
    SetWindowPlacement(appGlobals.mainWindow, &appGlobals.placement);
    // Posted, so it runs after the window is shown with the given command.
    if (appGlobals.placement.showCmd == SW_SHOWMAXIMIZED)
        PostMessageW(appGlobals.mainWindow, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
}

HWND createMainWindow(HINSTANCE instance) {
    return CreateWindowExW(0, kMainWindowClass, kInitialTitle, WS_OVERLAPPEDWINDOW, 0, 0, 0, 0,
                           nullptr, nullptr, instance, nullptr);
}

WPARAM runMessageLoop() {
    HACCEL accelerators =
        LoadAcceleratorsW(appGlobals.hInstance, MAKEINTRESOURCEW(resid::kAccelerators));
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0)) {
        if (TranslateAcceleratorW(appGlobals.mainWindow, accelerators, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return message.wParam;
}

// The loop ends without the close sequence only when the display went away.
// The windows went with it, but the engine still plays, and its threads would
// post to queues that no longer exist once the program ends. Nothing here
// touches a window: that would open a new connection.
void releaseEngineAfterLostDisplay() {
    DesktopIntegration::end();
    appGlobals.playLogic->releasePlayer();
}

} // namespace

void startImaging() {
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&imagingToken, &input, nullptr);
}

bool createPlayerWindows() {
    appGlobals.playWnd = PlayWnd::instance();
    if (appGlobals.playWnd == nullptr ||
        !appGlobals.playWnd->create(appGlobals.hInstance, appGlobals.mainWindow))
        return false;
    appGlobals.playWnd->initIdleState(appGlobals.hInstance);
    appGlobals.playBar = PlayBar::instance();
    if (appGlobals.playBar == nullptr ||
        !appGlobals.playBar->create(appGlobals.hInstance, appGlobals.mainWindow))
        return false;
    return appGlobals.playBar->initControls();
}

bool initInstance(HINSTANCE instance, int showCommand) {
    INITCOMMONCONTROLSEX controls{sizeof(controls), 0xFF};
    InitCommonControlsEx(&controls);
    appGlobals.hInstance = instance;
    initHyperlinks(instance);
    appGlobals.mainWindow = createMainWindow(instance);
    if (appGlobals.mainWindow == nullptr)
        return false;
    appGlobals.playLogic = new (std::nothrow) PlayLogic();
    if (appGlobals.playLogic == nullptr || !createPlayerWindows())
        return false;
    appGlobals.playBar->refreshVolume();
    appGlobals.timerId = SetTimer(appGlobals.mainWindow, kUiTimerId, kUiTimerPeriod, nullptr);
    applySavedPlacement();
    ShowWindow(appGlobals.mainWindow, showCommand);
    UpdateWindow(appGlobals.mainWindow);
    appGlobals.playBar->updateButtons();
    appGlobals.layoutReady = TRUE;
    layoutWindows();
    DesktopIntegration::start(appGlobals.mainWindow);
    return true;
}

void destroyPlayerWindows() {
    DesktopIntegration::end();
    if (appGlobals.timerId != 0) {
        KillTimer(appGlobals.mainWindow, appGlobals.timerId);
        appGlobals.timerId = 0;
    }
    if (appGlobals.playWnd != nullptr) {
        appGlobals.playWnd->destroyWindows();
        appGlobals.playWnd = nullptr;
        PlayWnd::deleteInstance();
    }
    if (appGlobals.playBar != nullptr) {
        appGlobals.playBar->destroyWindows();
        appGlobals.playBar = nullptr;
        PlayBar::release();
    }
    if (appGlobals.playLogic != nullptr) {
        appGlobals.playLogic->releasePlayer();
        delete appGlobals.playLogic;
        appGlobals.playLogic = nullptr;
    }
}

void exitInstance() {
    VlcPlayer::endWarmUp();
    DesktopIntegration::end();
    saveSettings();
    delete appGlobals.app;
    appGlobals.app = nullptr;
    shutdownHyperlinks(appGlobals.hInstance);
    Gdiplus::GdiplusShutdown(imagingToken);
    imagingToken = 0;
}

std::u16string commandTailOf(int argc, char** argv) {
    std::string tail;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            tail += ' ';
        tail += argv[i];
    }
    return fromUtf8(tail);
}

int runPlayer(HINSTANCE instance, const std::u16string& commandTail, int showCommand) {
    if (!openDisplay())
        return failStartUp("cannot open the X display (is DISPLAY set?)");
    startImaging();
    appGlobals = AppGlobals{};
    resetFirstLayout();
    loadSettings();
    appGlobals.app = new (std::nothrow) Quorvid();
    const bool givenFile = namesReadableFile(commandTail);
    if (givenFile && handOffFile(kProductName, commandTail)) {
        endLaunchWithoutWindow();
        exitInstance();
        return 0;
    }
    if (givenFile)
        VlcPlayer::warmUp();
    registerMainWindowClass(instance);
    if (!initInstance(instance, showCommand)) {
        VlcPlayer::endWarmUp();
        return failStartUp("cannot create the main window");
    }
    if (givenFile)
        loadFile(commandTail);
    publishMainWindow(kProductName, appGlobals.mainWindow);
    DragAcceptFiles(appGlobals.mainWindow, TRUE);
    WPARAM exitCode = runMessageLoop();
    if (appGlobals.playLogic != nullptr)
        releaseEngineAfterLostDisplay();
    exitInstance();
    return static_cast<int>(exitCode);
}
