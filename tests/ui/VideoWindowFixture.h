// The video window as the shell sets it up: a plain top-level window as the
// main window (its procedure records the commands posted to it, hands engine
// events to the play logic and drives the cursor auto-hide on the UI timer),
// a real play logic, the video area moved to the top of the main window and
// shown. Real clips, real XTEST input, pixels read back from the screen.
#pragma once

// Program headers before the X11 ones: Xlib's macros (Status, None) clash
// with their names.
// clang-format off
#include "app/AppGlobals.h"
#include "platform/gdi.h"
#include "platform/imaging.h"
#include "platform/modal/Modal.h"
#include "platform/resources.h"
#include "playback/PlayLogic.h"
#include "tests/support/Clips.h"
#include "tests/support/PlainWindow.h"
#include "ui/HyperlinkControl.h"
#include "ui/PlayWnd.h"
#include "ui/PngResource.h"
#include "tests/platform/gdi/DibCanvas.h"
#include "tests/platform/modal/dialog_modal_script.h"
// clang-format on

#include <X11/Xutil.h>
#include <chrono>
#include <cstdint>
#include <vector>

inline std::vector<WPARAM>& postedCommands() {
    static std::vector<WPARAM> commands;
    return commands;
}

// UI timer ticks the main window has handled.
inline int& uiTicks() {
    static int ticks = 0;
    return ticks;
}

inline LRESULT mainWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) {
        postedCommands().push_back(wParam);
        return 0;
    }
    if (message == kPlayerEventMessage && appGlobals.playLogic != nullptr) {
        appGlobals.playLogic->onEngineEvent(static_cast<int>(wParam));
        return 0;
    }
    if (message == WM_TIMER && wParam == kUiTimerId && appGlobals.playWnd != nullptr) {
        appGlobals.playWnd->updateCursor();
        ++uiTicks();
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Runs the loop until done() holds or the time is up.
inline bool waitUntil(const std::function<bool()>& done, int seconds = 10) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, nullptr);
    runNestedLoop([&] { return done() || std::chrono::steady_clock::now() > deadline; });
    KillTimer(nullptr, timer);
    return done();
}

// Screen pixels of a rectangle, row by row, as 0x00RRGGBB.
inline std::vector<std::uint32_t> screenPixels(const RECT& rect) {
    Display* display = x11Display();
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    std::vector<std::uint32_t> pixels;
    XImage* image =
        XGetImage(display, DefaultRootWindow(display), rect.left, rect.top,
                  static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr)
        return pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF);
    XDestroyImage(image);
    return pixels;
}

class VideoWindowTest : public ::testing::Test {
protected:
    static constexpr int kLeft = 60, kTop = 50;
    static constexpr int kAreaWidth = 640, kAreaHeight = 400;
    // Below the area the main window has room for a control bar.
    static constexpr int kBarHeight = 40;

    void SetUp() override {
        ASSERT_NE(x11Display(), nullptr) << "run the tests through scripts/test";
        appGlobals = AppGlobals{};
        appGlobals.hInstance = GetModuleHandleW(nullptr);
        postedCommands().clear();
        initHyperlinks(appGlobals.hInstance);
        mainWindow = createPlainWindow(WS_POPUP | WS_VISIBLE, kLeft, kTop, kAreaWidth,
                                       kAreaHeight + kBarHeight);
        ASSERT_NE(mainWindow, nullptr);
        SetWindowLongPtrW(mainWindow, GWLP_WNDPROC,
                          reinterpret_cast<LONG_PTR>(&mainWindowProcedure));
        appGlobals.mainWindow = mainWindow;
        appGlobals.playLogic = new PlayLogic;
        playWnd = PlayWnd::instance();
        appGlobals.playWnd = playWnd;
        ASSERT_TRUE(playWnd->create(appGlobals.hInstance, mainWindow));
        playWnd->initIdleState(appGlobals.hInstance);
        area = playWnd->areaWindow();
        MoveWindow(area, 0, 0, kAreaWidth, kAreaHeight, TRUE);
        ShowWindow(area, SW_SHOW);
        ASSERT_TRUE(waitUntil([&] { return isViewable(area); }));
    }

    void TearDown() override {
        if (appGlobals.timerId != 0)
            KillTimer(mainWindow, appGlobals.timerId);
        if (appGlobals.playLogic != nullptr) {
            appGlobals.playLogic->stop();
            appGlobals.playLogic->releasePlayer();
        }
        PlayWnd::deleteInstance();
        delete appGlobals.playLogic;
        DestroyWindow(mainWindow);
        shutdownHyperlinks(appGlobals.hInstance);
        appGlobals = AppGlobals{};
        input.moveTo(0, 0);
    }

    // Opens and plays the clip as the shell's file loading does, and waits
    // until the engine plays it (and its picture is on screen, if it has
    // one).
    bool play(const std::u16string& path, bool withPicture = true) {
        PlayLogic& logic = *appGlobals.playLogic;
        logic.stop();
        if (!logic.openFile(path))
            return false;
        logic.play();
        logic.playList().build(path);
        return waitUntil([&] {
            return logic.player() != nullptr && logic.player()->getState() == kStatePlaying &&
                   logic.player()->getTime() > 200 &&
                   (!withPicture || IsWindowVisible(playWnd->surfaceWindow()));
        });
    }

    static RECT screenRect(HWND window) {
        RECT rect{};
        GetWindowRect(window, &rect);
        return rect;
    }

    void doubleClickAt(int x, int y) {
        input.moveTo(x, y);
        input.click(1);
        input.click(1);
    }

    bool commandPosted(WPARAM command) {
        return waitUntil([&] {
            for (WPARAM posted : postedCommands())
                if (posted == command)
                    return true;
            return false;
        });
    }

    // Waits until the area shows black with the idle logo at its own size in
    // the middle (the maker link left out of the comparison).
    bool idleLogoShown() {
        HRSRC found = FindResourceW(appGlobals.hInstance, MAKEINTRESOURCEW(142), u"PNG");
        Gdiplus::Image* logo = found ? loadPngResource(appGlobals.hInstance, found) : nullptr;
        if (logo == nullptr || logo->GetWidth() != 316)
            return false;
        const int width = static_cast<int>(logo->GetWidth());
        const int height = static_cast<int>(logo->GetHeight());
        DibCanvas expected(kAreaWidth, kAreaHeight);
        expected.fill(RGB(0, 0, 0));
        Gdiplus::Graphics(expected.dc())
            .DrawImage(logo, (kAreaWidth - width) / 2, (kAreaHeight - height) / 2, width, height);
        delete logo;
        return waitUntil([&] { return pixelsDifferingFrom(expected) == 0; });
    }

    int pixelsDifferingFrom(const DibCanvas& expected) {
        const RECT areaOnScreen = screenRect(area);
        RECT link = screenRect(playWnd->linkWindow());
        link = {link.left - areaOnScreen.left, link.top - areaOnScreen.top,
                link.right - areaOnScreen.left, link.bottom - areaOnScreen.top};
        const std::vector<std::uint32_t> shown = screenPixels(areaOnScreen);
        int differing = 0;
        for (int y = 0; y < kAreaHeight; ++y)
            for (int x = 0; x < kAreaWidth; ++x)
                if (!PtInRect(&link, POINT{x, y}) &&
                    shown[static_cast<size_t>(y * kAreaWidth + x)] != expected.pixel(x, y))
                    ++differing;
        return differing;
    }

    HWND mainWindow = nullptr;
    HWND area = nullptr;
    PlayWnd* playWnd = nullptr;
    FakeInput input;
};
