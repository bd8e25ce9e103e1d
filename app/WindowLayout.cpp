#include "app/WindowLayout.h"

#include "app/AppGlobals.h"
#include "platform/gdi.h"
#include "platform/window.h"
#include "platform/window_state.h"
#include "ui/PlayWnd.h"
#include "ui/WindowGeometry.h"
#include "ui/controlbar/PlayBar.h"

namespace {

// True until the first layout that gets past the layoutReady test.
bool firstLayout = true;

HWND barWindow() {
    return appGlobals.playBar != nullptr ? appGlobals.playBar->window() : nullptr;
}

HWND videoWindow() {
    return appGlobals.playWnd != nullptr ? appGlobals.playWnd->areaWindow() : nullptr;
}

int barHeight() {
    return appGlobals.playBar != nullptr ? appGlobals.playBar->barHeight() : 0;
}

SIZE clientSize(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    return {client.right - client.left, client.bottom - client.top};
}

// Cleared before the resize: its size message lays out again, and that
// layout must not size and centre a second time.
void sizeFirstWindow(int reserved) {
    const bool first = firstLayout;
    firstLayout = false;
    if (!first || appGlobals.havePlacement)
        return;
    if (IsWindow(appGlobals.mainWindow))
        setClientSize(appGlobals.mainWindow, kDefaultVideoWidth, reserved + kDefaultVideoHeight);
    centerWindow(appGlobals.mainWindow);
}

// Grows a client area that was made smaller than the minimum back to it, in
// the dimension that was too small; returns the client size after.
SIZE keepMinimumSize(int reserved) {
    const HWND main = appGlobals.mainWindow;
    const SIZE client = clientSize(main);
    const LONG width = client.cx < kMinimumVideoWidth ? kMinimumVideoWidth : client.cx;
    const LONG height =
        client.cy - reserved >= kMinimumVideoHeight ? client.cy : reserved + kMinimumVideoHeight;
    if ((width == client.cx && height == client.cy) || !IsWindow(main))
        return client;
    RECT outer{};
    GetWindowRect(main, &outer);
    SetWindowPos(main, nullptr, 0, 0, outer.right - outer.left + (width - client.cx),
                 outer.bottom - outer.top + (height - client.cy), SWP_NOMOVE | SWP_NOZORDER);
    return clientSize(main);
}

void placeChildren(SIZE client, int reserved) {
    MoveWindow(videoWindow(), 0, 0, client.cx, client.cy - reserved, TRUE);
    const int bar = barHeight();
    MoveWindow(barWindow(), 0, client.cy - bar, client.cx, bar, TRUE);
}

void setFrameStyles(bool on) {
    const HWND main = appGlobals.mainWindow;
    const LONG style = GetWindowLongW(main, GWL_STYLE);
    SetWindowLongW(main, GWL_STYLE, on ? style | kFrameStyles : style & ~kFrameStyles);
}

} // namespace

void layoutWindows() {
    if (!appGlobals.layoutReady)
        return;
    const HWND bar = barWindow();
    const bool barWasVisible = (GetWindowLongW(bar, GWL_STYLE) & WS_VISIBLE) != 0;
    ShowWindow(bar, SW_HIDE);
    const bool keepBar = barWasVisible || !appGlobals.fullScreen;
    const int reserved = keepBar ? barHeight() : 0;
    sizeFirstWindow(reserved);
    placeChildren(keepMinimumSize(reserved), reserved);
    ShowWindow(videoWindow(), SW_SHOW);
    if (keepBar)
        ShowWindow(bar, SW_SHOW);
    if (appGlobals.playBar == nullptr)
        return;
    if (appGlobals.fullScreen)
        appGlobals.playBar->armAutoHide();
    else
        appGlobals.playBar->disarmAutoHide();
}

void enterFullScreen() {
    if (appGlobals.fullScreen)
        return;
    appGlobals.fullScreen = TRUE;
    appGlobals.layoutReady = FALSE;
    const HWND main = appGlobals.mainWindow;
    ShowWindow(main, SW_SHOWNORMAL);
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    setFrameStyles(false);
    SetWindowPos(main, nullptr, 0, 0, width, height, SWP_NOZORDER);
    appGlobals.layoutReady = TRUE;
    layoutWindows();
}

void leaveFullScreen() {
    if (!appGlobals.fullScreen)
        return;
    appGlobals.fullScreen = FALSE;
    appGlobals.layoutReady = FALSE;
    setFrameStyles(true);
    if (appGlobals.havePlacement)
        SetWindowPlacement(appGlobals.mainWindow, &appGlobals.placement);
    appGlobals.layoutReady = TRUE;
    layoutWindows();
}

void trackPlacement() {
    if (appGlobals.fullScreen || !appGlobals.layoutReady)
        return;
    appGlobals.placement.length = sizeof appGlobals.placement;
    appGlobals.havePlacement = GetWindowPlacement(appGlobals.mainWindow, &appGlobals.placement);
}

void fillBackground(HDC dc) {
    RECT client{};
    GetClientRect(appGlobals.mainWindow, &client);
    const HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    FillRect(dc, &client, black);
    DeleteObject(black);
}

void resetFirstLayout() {
    firstLayout = true;
}
