#include "ui/PlayWnd.h"

#include "app/AppGlobals.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/gdi.h"
#include "platform/input.h"
#include "platform/kernel.h"
#include "platform/menus.h"
#include "platform/messages.h"
#include "platform/paint.h"
#include "platform/resources.h"
#include "platform/window.h"
#include "platform/window_state.h"
#include "playback/PlayLogic.h"
#include "res/ResourceIds.h"
#include "ui/HyperlinkControl.h"
#include "ui/PngResource.h"

#include <algorithm>
#include <new>

namespace {

PlayWnd* theInstance = nullptr;

bool isLiveWindow(HWND window) {
    return window != nullptr && IsWindow(window);
}

SIZE clientSize(HWND window) {
    RECT rect{};
    GetClientRect(window, &rect);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

void paintWindow(PlayWnd* self, HWND window, bool surface) {
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(window, &paint);
    self->paint(dc, surface);
    EndPaint(window, &paint);
}

void showMenu(PlayWnd* self) {
    if (const HMENU menu = LoadMenuW(appGlobals.hInstance, MAKEINTRESOURCEW(resid::kContextMenu)))
        self->showContextMenu(menu);
}

void postFullScreenToggle() {
    const WPARAM command = appGlobals.fullScreen ? resid::kLeaveFullScreen : resid::kFullScreen;
    PostMessageW(appGlobals.mainWindow, WM_COMMAND, command, 0);
}

// What the area and the surface answer alike. FALSE for messages left to the
// dialog manager.
INT_PTR sharedAnswer(PlayWnd* self, HWND window, UINT message, bool surface) {
    switch (message) {
    case WM_PAINT:
        paintWindow(self, window, surface);
        return TRUE;
    case WM_CONTEXTMENU:
        showMenu(self);
        return TRUE;
    case WM_LBUTTONDBLCLK:
        postFullScreenToggle();
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

PlayWnd* PlayWnd::instance() {
    if (theInstance == nullptr)
        theInstance = new (std::nothrow) PlayWnd;
    return theInstance;
}

void PlayWnd::deleteInstance() {
    delete theInstance;
    theInstance = nullptr;
}

PlayWnd::~PlayWnd() {
    delete logo_;
    logo_ = nullptr;
    destroyWindows();
    // A hidden cursor would otherwise stay hidden over every window the
    // program still has.
    if (cursorHidden_)
        ShowCursor(TRUE);
}

MediaPlayer* PlayWnd::currentPlayer() {
    return appGlobals.playLogic != nullptr ? appGlobals.playLogic->player() : nullptr;
}

bool PlayWnd::create(HINSTANCE instance, HWND parent) {
    if (area_ == nullptr)
        area_ = CreateDialogParamW(instance, MAKEINTRESOURCEW(resid::kVideoAreaDialog), parent,
                                   &PlayWnd::areaProc, 0);
    return area_ != nullptr;
}

void PlayWnd::initIdleState(HINSTANCE instance) {
    delete logo_;
    logo_ = nullptr;
    if (const HRSRC found =
            FindResourceW(instance, MAKEINTRESOURCEW(resid::kIdleLogo), resid::kPngType))
        logo_ = loadPngResource(instance, found);
    if (cursorHidden_)
        ShowCursor(TRUE);
    cursorHidden_ = FALSE;
    lastActivity_ = GetTickCount();
    POINT at{};
    GetCursorPos(&at);
    lastCursorX_ = at.x;
    lastCursorY_ = at.y;
}

bool PlayWnd::open(PlayerKind kind, HINSTANCE instance) {
    const PlayerKind current =
        appGlobals.playLogic != nullptr ? appGlobals.playLogic->currentKind() : PlayerKind::None;
    if (kind != current || surface_ == nullptr) {
        if (isLiveWindow(surface_))
            DestroyWindow(surface_);
        surface_ = nullptr;
        if (kind == PlayerKind::Vlc)
            surface_ = CreateDialogParamW(instance, MAKEINTRESOURCEW(resid::kVideoSurfaceDialog),
                                          area_, &PlayWnd::surfaceProc, 0);
        if (surface_ == nullptr)
            return false;
    }
    layout();
    ShowWindow(surface_, SW_HIDE);
    return true;
}

void PlayWnd::showVideo(bool show) {
    if (isLiveWindow(surface_))
        ShowWindow(surface_, show ? SW_SHOW : SW_HIDE);
}

void PlayWnd::destroyWindows() {
    if (linkFont_ != nullptr)
        DeleteObject(linkFont_);
    linkFont_ = nullptr;
    for (HWND* window : {&link_, &surface_, &area_}) {
        if (isLiveWindow(*window))
            DestroyWindow(*window);
        *window = nullptr;
    }
}

void PlayWnd::layout() {
    const SIZE area = clientSize(area_);
    int linkHeight = 0;
    if (isLiveWindow(link_)) {
        RECT link{};
        GetWindowRect(link_, &link);
        const int linkWidth = link.right - link.left;
        linkHeight = link.bottom - link.top;
        MoveWindow(link_, area.cx - linkWidth - 5, 5, linkWidth, linkHeight, TRUE);
    }
    // The surface ends at the area's bottom edge: the engine fits the picture
    // to the surface, so any part below the area would cut the picture off.
    const int top = linkHeight + 10;
    if (isLiveWindow(surface_))
        MoveWindow(surface_, 0, top, area.cx, std::max(area.cy - top, 0), TRUE);
}

void PlayWnd::paint(HDC dc, bool surface) {
    const SIZE area = clientSize(area_);
    const HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    const RECT all{0, 0, area.cx, area.cy};
    FillRect(dc, &all, black);
    DeleteObject(black);
    MediaPlayer* player = currentPlayer();
    const int state = player != nullptr ? player->getState() : 0;
    const bool videoShown =
        isLiveWindow(surface_) && (GetWindowLongW(surface_, GWL_STYLE) & WS_VISIBLE) != 0;
    if (((state == kStatePlaying || state == kStatePaused) && videoShown) || surface ||
        logo_ == nullptr)
        return;
    const int width = static_cast<int>(logo_->GetWidth());
    const int height = static_cast<int>(logo_->GetHeight());
    Gdiplus::Graphics graphics(dc);
    graphics.DrawImage(logo_, (area.cx - width) / 2, (area.cy - height) / 2, width, height);
}

void PlayWnd::initArea(HWND area) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    metrics.lfMessageFont.lfUnderline = 1;
    linkFont_ = CreateFontIndirectW(&metrics.lfMessageFont);
    link_ = createHyperlink(area, kMakerLinkText, kMakerAddress, linkFont_);
}

INT_PTR PlayWnd::areaProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    PlayWnd* self = instance();
    if (self == nullptr)
        return FALSE;
    switch (message) {
    case WM_INITDIALOG:
        self->initArea(window);
        return TRUE;
    case WM_SIZE:
        self->layout();
        return TRUE;
    case WM_COMMAND:
        if (HIWORD(wParam) == STN_CLICKED)
            openHyperlink(reinterpret_cast<HWND>(lParam));
        return TRUE;
    case WM_CTLCOLORSTATIC: {
        const HDC dc = reinterpret_cast<HDC>(wParam);
        SetBkMode(dc, TRANSPARENT);
        return reinterpret_cast<INT_PTR>(hyperlinkCtlColor(reinterpret_cast<HWND>(lParam), dc));
    }
    default:
        return sharedAnswer(self, window, message, false);
    }
}

INT_PTR PlayWnd::surfaceProc(HWND window, UINT message, WPARAM, LPARAM) {
    PlayWnd* self = instance();
    if (self == nullptr)
        return FALSE;
    if (message == WM_INITDIALOG)
        return TRUE;
    return sharedAnswer(self, window, message, true);
}
