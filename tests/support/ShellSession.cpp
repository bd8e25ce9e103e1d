#include "tests/support/ShellSession.h"

#include "app/AppGlobals.h"
#include "app/FileOpening.h"
#include "app/MainWindow.h"
#include "app/Shell.h"
#include "app/WindowLayout.h"
#include "platform/accelerators.h"
#include "platform/dragdrop.h"
#include "platform/messages.h"
#include "platform/modal/Modal.h"
#include "platform/resources.h"
#include "platform/text.h"
#include "platform/window.h"
#include "playback/PlayLogic.h"
#include "res/ResourceIds.h"

#include <chrono>
#include <cstdlib>

int ShellSession::boxesAnswered_ = 0;

ShellSession::ShellSession() {
    setenv("XDG_CONFIG_HOME", settings_.path().c_str(), 1);
    if (!openDisplay())
        return;
    startImaging();
    appGlobals = AppGlobals{};
    resetFirstLayout();
    const HINSTANCE module = GetModuleHandleW(nullptr);
    registerMainWindowClass(module);
    if (!initInstance(module, SW_SHOWNORMAL))
        return;
    DragAcceptFiles(appGlobals.mainWindow, TRUE);
    accelerators_ = LoadAcceleratorsW(module, MAKEINTRESOURCEW(resid::kAccelerators));
    ok_ = true;
}

void ShellSession::answerEveryBox() {
    // The box runs its own loop; a thread timer reaches it there.
    if (boxTimer_ == 0)
        boxTimer_ = SetTimer(nullptr, 0, 50, &ShellSession::answerBox);
}

ShellSession::~ShellSession() {
    if (boxTimer_ != 0)
        KillTimer(nullptr, boxTimer_);
    if (IsWindow(appGlobals.mainWindow)) {
        if (appGlobals.playLogic != nullptr)
            appGlobals.playLogic->stop();
        destroyPlayerWindows();
        DestroyWindow(appGlobals.mainWindow);
    }
    MSG quit;
    while (PeekMessageW(&quit, nullptr, 0, 0, PM_REMOVE)) {
    }
    exitInstance();
}

HWND ShellSession::mainWindow() const {
    return appGlobals.mainWindow;
}

void ShellSession::answerBox(HWND, UINT, UINT_PTR, DWORD) {
    // A box may take a few ticks to go; it counts once.
    static HWND lastBox = nullptr;
    const HWND box = openMessageBoxWindow();
    if (box != nullptr) {
        PostMessageW(box, WM_CLOSE, 0, 0);
        boxesAnswered_ += box != lastBox;
    }
    lastBox = box;
}

bool ShellSession::load(const std::u16string& path) {
    return loadFile(path);
}

namespace {

struct Pump {
    const std::function<bool()>& done;
    std::chrono::steady_clock::time_point deadline;
    HACCEL accelerators;

    static bool finished(void* context) {
        auto* pump = static_cast<Pump*>(context);
        return pump->done() || std::chrono::steady_clock::now() > pump->deadline;
    }
    static bool translate(MSG* message, void* context) {
        auto* pump = static_cast<Pump*>(context);
        return TranslateAcceleratorW(appGlobals.mainWindow, pump->accelerators, message) != 0;
    }
};

} // namespace

bool ShellSession::pumpUntil(const std::function<bool()>& done, int milliseconds) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    Pump pump{done, deadline, accelerators_};
    // Keeps the loop waking to ask.
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, nullptr);
    runNestedLoopWith(&Pump::finished, &pump, -1, &Pump::translate);
    KillTimer(nullptr, timer);
    return done();
}

void ShellSession::drain() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        if (TranslateAcceleratorW(appGlobals.mainWindow, accelerators_, &message) == 0) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
}

int ShellSession::playerState() const {
    return appGlobals.playLogic != nullptr ? appGlobals.playLogic->playerState() : 0;
}

std::string ShellSession::currentPath() const {
    return appGlobals.playLogic != nullptr ? toUtf8(appGlobals.playLogic->currentPath()) : "";
}

void ShellSession::stop() {
    if (appGlobals.playLogic != nullptr)
        appGlobals.playLogic->stop();
}

void ShellSession::command(WORD id) {
    SendMessageW(appGlobals.mainWindow, WM_COMMAND, id, 0);
}

bool ShellSession::answers() const {
    const HWND main = appGlobals.mainWindow;
    return IsWindow(main) && SendMessageW(main, WM_GETTEXTLENGTH, 0, 0) > 0 &&
           IsWindowEnabled(main) && openMessageBoxWindow() == nullptr;
}
