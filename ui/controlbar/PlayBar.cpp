// The bar object, its window and its dialog procedure.
#include "ui/controlbar/PlayBar.h"

#include "platform/commctrl.h"
#include "platform/dialogs.h"
#include "platform/gdi.h"
#include "platform/input.h"
#include "platform/kernel.h"
#include "platform/paint.h"
#include "platform/resources.h"
#include "platform/window.h"
#include "platform/window_state.h"
#include "ui/PngResource.h"
#include "ui/controlbar/PlayBarShared.h"

#include <new>

namespace {

PlayBar* theBar = nullptr;

std::unique_ptr<Gdiplus::Image> loadImage(LPCWSTR name) {
    const HMODULE module = GetModuleHandleW(nullptr);
    const HRSRC resource = FindResourceW(module, name, resid::kPngType);
    if (resource == nullptr)
        return nullptr;
    return std::unique_ptr<Gdiplus::Image>(loadPngResource(module, resource));
}

int widthOf(const std::unique_ptr<Gdiplus::Image>& image) {
    return image != nullptr ? static_cast<int>(image->GetWidth()) : 0;
}

void addExtendedStyle(HWND window, LONG style) {
    SetWindowLongPtrW(window, GWL_EXSTYLE, GetWindowLongPtrW(window, GWL_EXSTYLE) | style);
}

} // namespace

PlayBar* PlayBar::instance() {
    if (theBar == nullptr)
        theBar = new (std::nothrow) PlayBar();
    return theBar;
}

void PlayBar::release() {
    // The pointer stays valid while the destructor runs: the dialog
    // procedure may still be called while the windows go.
    delete theBar;
    theBar = nullptr;
}

PlayBar::PlayBar() {
    loadImages();
    brush_ = CreateSolidBrush(RGB(28, 28, 28));
    timeThumbWidth_ = widthOf(timeBallImage_);
    volumeThumbWidth_ = widthOf(volumeBallImage_);
    bufferLock_ = CreateEventW(nullptr, FALSE, TRUE, nullptr);
}

void PlayBar::loadImages() {
    for (const BarButton* row = kBarButtons; row->id != 0; ++row)
        if (auto image = loadImage(row->resource))
            images_[row->id] = std::move(image);
    backgroundImage_ = loadImage(u"IDB_BAR_BKG");
    volumeBallImage_ = loadImage(u"IDB_VOLUME_BALL");
    timeFillImage_ = loadImage(u"IDB_TIME_FORG");
    timeBallImage_ = loadImage(u"IDB_TIME_BALL");
}

PlayBar::~PlayBar() {
    destroyWindows();
    DeleteObject(brush_);
    DeleteObject(font_);
    freeBuffer(composeBuffer_);
    freeBuffer(backgroundBuffer_);
    freeBuffer(trackStrip_);
    freeBuffer(playedStrip_);
    CloseHandle(bufferLock_);
}

bool PlayBar::create(HINSTANCE instance, HWND parent) {
    if (hwnd_ != nullptr)
        return true;
    hwnd_ = CreateDialogParamW(instance, MAKEINTRESOURCEW(resid::kControlBarDialog), parent,
                               dialogProc, 0);
    addExtendedStyle(hwnd_, WS_EX_LAYERED);
    SetLayeredWindowAttributes(hwnd_, 0, 128, LWA_COLORKEY | LWA_ALPHA);
    if (hwnd_ == nullptr)
        return false;
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof version;
    if (GetVersionExW(&version) && version.dwMajorVersion >= 6)
        addExtendedStyle(hwnd_, WS_EX_COMPOSITED);
    if (!createTooltipWindow(instance))
        return false;
    ShowWindow(hwnd_, SW_SHOW);
    return true;
}

bool PlayBar::createTooltipWindow(HINSTANCE instance) {
    tooltip_ = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr,
                               instance, nullptr);
    return tooltip_ != nullptr;
}

bool PlayBar::initControls() {
    addTooltips();
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
        LOGFONTW description = metrics.lfMessageFont;
        description.lfHeight = -11;
        DeleteObject(font_);
        font_ = CreateFontIndirectW(&description);
    }
    return true;
}

int PlayBar::barHeight() const {
    if (hwnd_ == nullptr || !IsWindow(hwnd_))
        return 0;
    return backgroundImage_ != nullptr ? static_cast<int>(backgroundImage_->GetHeight()) : 27;
}

void PlayBar::destroyWindows() {
    if (tooltip_ != nullptr && IsWindow(tooltip_))
        DestroyWindow(tooltip_);
    tooltip_ = nullptr;
    if (hwnd_ != nullptr && IsWindow(hwnd_))
        DestroyWindow(hwnd_);
    hwnd_ = nullptr;
}

Gdiplus::Image* PlayBar::imageFor(int controlId) const {
    const auto found = images_.find(controlId);
    return found != images_.end() ? found->second.get() : nullptr;
}

void PlayBar::lock() {
    WaitForSingleObject(bufferLock_, INFINITE);
}

void PlayBar::unlock() {
    SetEvent(bufferLock_);
}

INT_PTR PlayBar::dialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    PlayBar* bar = instance();
    if (bar == nullptr)
        return FALSE;
    switch (message) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_SIZE:
        bar->layout();
        return TRUE;
    case WM_PAINT:
        bar->paintWindow(window);
        return FALSE;
    case WM_DRAWITEM:
        if (lParam != 0)
            bar->onDrawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_COMMAND:
        return bar->onCommand(LOWORD(wParam));
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
        bar->onMouse(window, message, lParam);
        return TRUE;
    default:
        return FALSE;
    }
}

void PlayBar::paintWindow(HWND window) {
    PAINTSTRUCT paint{};
    const HDC dc = BeginPaint(window, &paint);
    onPaint(dc);
    EndPaint(window, &paint);
}

// Moves and releases count only while the bar holds the capture, that is
// during a drag that began on a slider.
void PlayBar::onMouse(HWND window, UINT message, LPARAM point) {
    if (message == WM_LBUTTONDOWN) {
        onLButtonDown(point);
    } else if (GetCapture() == window) {
        if (message == WM_MOUSEMOVE) {
            trackSlider(point);
        } else {
            ReleaseCapture();
            dragId_ = 0;
        }
    }
}

BOOL PlayBar::onCommand(WORD id) {
    if (id == IDOK || id == IDCANCEL)
        return TRUE;
    for (const BarButton* row = kBarButtons; row->id != 0; ++row)
        if (row->id == id && row->command != 0) {
            PostMessageW(appGlobals.mainWindow, WM_COMMAND, row->command, 0);
            return TRUE;
        }
    return FALSE;
}
