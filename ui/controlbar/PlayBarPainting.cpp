// What the bar paints itself: the back buffers, the background, the time bar
// with its text and the volume bar, and how the two slider strips reach the
// screen.
#include "platform/gdi.h"
#include "platform/window.h"
#include "platform/window_state.h"
#include "ui/controlbar/PlayBar.h"
#include "ui/controlbar/PlayBarShared.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace {

// Only these strips of the compose buffer ever reach the screen.
constexpr int kSliderStrips[] = {resid::kBarVolume, resid::kBarTime};

// A memory device context with a zeroed 32-bit bottom-up DIB section; left
// empty when either cannot be made.
void makeBuffer(HDC windowDc, int width, int height, BackBuffer& buffer) {
    const HDC dc = CreateCompatibleDC(windowDc);
    if (dc == nullptr)
        return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    info.bmiHeader.biSizeImage = static_cast<DWORD>((((width * 32 + 31) / 8) & ~3) * height);
    void* bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(windowDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap == nullptr) {
        DeleteDC(dc);
        return;
    }
    SelectObject(dc, bitmap);
    buffer = BackBuffer{dc, bitmap, width, height};
}

// time * span / length truncated, kept within [0, span]. In 64-bit integers
// where the product fits, else in floating point: a length no player should
// report must not overflow.
int playedWidth(std::int64_t time, std::int64_t length, int span) {
    if (length <= 0 || span <= 0 || time <= 0)
        return 0;
    if (time >= length)
        return span;
    if (time <= std::numeric_limits<std::int64_t>::max() / span)
        return static_cast<int>(time * span / length);
    return static_cast<int>(static_cast<double>(time) * span / static_cast<double>(length));
}

PlayerKind shownKind() {
    MediaPlayer* player = currentBarPlayer();
    return player != nullptr ? player->playerKind() : PlayerKind::Vlc;
}

std::u16string widen(const char* text) {
    std::u16string out;
    for (const char* c = text; *c != 0; ++c)
        out.push_back(static_cast<char16_t>(static_cast<unsigned char>(*c)));
    return out;
}

} // namespace

void PlayBar::freeBuffer(BackBuffer& buffer) {
    if (buffer.dc != nullptr)
        DeleteDC(buffer.dc);
    if (buffer.bitmap != nullptr)
        DeleteObject(buffer.bitmap);
    buffer = BackBuffer{};
}

bool PlayBar::hasComposeBuffer() const {
    return composeBuffer_.dc != nullptr && composeBuffer_.bitmap != nullptr;
}

void PlayBar::ensureBuffers() {
    RECT client{};
    GetClientRect(hwnd_, &client);
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    if (hasComposeBuffer() && composeBuffer_.width >= width && composeBuffer_.height >= height)
        return;
    freeBuffer(composeBuffer_);
    freeBuffer(backgroundBuffer_);
    const HDC windowDc = GetDC(hwnd_);
    makeBuffer(windowDc, width, height, composeBuffer_);
    makeBuffer(windowDc, width, height, backgroundBuffer_);
    fillBackgroundBuffer(width, client);
    ReleaseDC(hwnd_, windowDc);
}

void PlayBar::fillBackgroundBuffer(int width, const RECT& client) {
    if (backgroundBuffer_.dc == nullptr)
        return;
    if (backgroundImage_ != nullptr)
        tileImage(backgroundBuffer_.dc, backgroundImage_.get(), 0, 0, width);
    else
        FillRect(backgroundBuffer_.dc, &client, brush_);
}

void PlayBar::redrawSlidersLocked() {
    if (!hasComposeBuffer())
        return;
    BitBlt(composeBuffer_.dc, 0, 0, composeBuffer_.width, composeBuffer_.height,
           backgroundBuffer_.dc, 0, 0, SRCCOPY);
    buildTimeStrips();
    drawVolumeBar(composeBuffer_.dc);
    drawTimeBar(composeBuffer_.dc);
}

// A refresh runs on every time event while playing; tiling a narrow track
// picture across a wide bar is hundreds of drawing calls, so the layout tiles
// it once into these strips.
void PlayBar::buildTimeStrips() {
    freeBuffer(trackStrip_);
    freeBuffer(playedStrip_);
    Gdiplus::Image* track = imageFor(resid::kBarTime);
    const RECT& r = timePlace_.rect;
    const int width = r.right - r.left;
    if (!timePlace_.placed || track == nullptr || width <= 0 || placedBarHeight_ <= 0)
        return;
    for (BackBuffer* strip : {&trackStrip_, &playedStrip_}) {
        makeBuffer(composeBuffer_.dc, width, placedBarHeight_, *strip);
        if (strip->dc == nullptr)
            continue;
        BitBlt(strip->dc, 0, 0, width, placedBarHeight_, backgroundBuffer_.dc, r.left, 0, SRCCOPY);
        tileImage(strip->dc, track, 0, r.top, width);
    }
    if (playedStrip_.dc != nullptr)
        tileImage(playedStrip_.dc, timeFillImage_.get(), 0, r.top, width);
}

void PlayBar::present(HDC target) {
    lock();
    if ((drawn_ || target != nullptr) && hasComposeBuffer()) {
        const HDC dc = target != nullptr ? target : GetDC(hwnd_);
        for (const int id : kSliderStrips) {
            const SliderPlace& place = sliderPlace(id);
            const int width = std::min(composeBuffer_.width - place.rect.left,
                                       place.rect.right - place.rect.left);
            if (place.placed && width > 0)
                BitBlt(dc, place.rect.left, 0, width, composeBuffer_.height, composeBuffer_.dc,
                       place.rect.left, 0, SRCCOPY);
        }
        if (target == nullptr)
            ReleaseDC(hwnd_, dc);
    }
    unlock();
}

const PlayBar::SliderPlace& PlayBar::sliderPlace(int controlId) const {
    return controlId == resid::kBarTime ? timePlace_ : volumePlace_;
}

void PlayBar::copyBackground(int controlId, HDC dc) {
    const SliderPlace& place = sliderPlace(controlId);
    if (!place.placed)
        return;
    BitBlt(dc, place.rect.left, 0, place.rect.right - place.rect.left, placedBarHeight_,
           backgroundBuffer_.dc, place.rect.left, 0, SRCCOPY);
}

void PlayBar::copyBackgroundToItem(HDC itemDc, int controlId) {
    const RECT rect = controlRect(controlId);
    BitBlt(itemDc, 0, 0, rect.right - rect.left, rect.bottom - rect.top, backgroundBuffer_.dc,
           rect.left, rect.top, SRCCOPY);
}

void PlayBar::drawVolumeBar(HDC dc) {
    Gdiplus::Image* track = imageFor(resid::kBarVolume);
    if (!volumePlace_.placed || track == nullptr)
        return;
    const RECT& r = volumePlace_.rect;
    copyBackground(resid::kBarVolume, dc);
    const int trackWidth = static_cast<int>(track->GetWidth());
    drawBarImage(dc, track, r.left, r.top, trackWidth, static_cast<int>(track->GetHeight()));
    if (volumeBallImage_ == nullptr)
        return;
    const int height = static_cast<int>(volumeBallImage_->GetHeight());
    const int x = r.left + volume_ * (trackWidth - volumeThumbWidth_) / 100;
    drawBarImage(dc, volumeBallImage_.get(), x, (r.top + r.bottom - height) / 2, volumeThumbWidth_,
                 height);
}

void PlayBar::drawTimeBar(HDC dc) {
    Gdiplus::Image* track = imageFor(resid::kBarTime);
    if (!timePlace_.placed || track == nullptr)
        return;
    const RECT& r = timePlace_.rect;
    const int width = r.right - r.left;
    const int played = playedWidth(time_, length_, width - timeThumbWidth_);
    if (trackStrip_.dc != nullptr) {
        BitBlt(dc, r.left, 0, width, placedBarHeight_, trackStrip_.dc, 0, 0, SRCCOPY);
    } else {
        copyBackground(resid::kBarTime, dc);
        if (width != 0)
            tileImage(dc, track, r.left, r.top, width);
    }
    drawPlayedPart(dc, r, played);
    if (timeBallImage_ != nullptr) {
        const int height = static_cast<int>(timeBallImage_->GetHeight());
        drawBarImage(dc, timeBallImage_.get(), r.left + played, (r.top + r.bottom - height) / 2,
                     timeThumbWidth_, height);
    }
    drawTimeText(dc, r);
}

// The whole tiles of the played part come from the played strip; the last,
// squeezed tile is drawn as tileImage would.
void PlayBar::drawPlayedPart(HDC dc, const RECT& track, int played) {
    Gdiplus::Image* fill = timeFillImage_.get();
    const int tile = fill != nullptr ? static_cast<int>(fill->GetWidth()) : 0;
    if (played <= 0 || tile <= 0)
        return;
    if (playedStrip_.dc == nullptr) {
        tileImage(dc, fill, track.left, track.top, played);
        return;
    }
    const int whole = played / tile * tile;
    BitBlt(dc, track.left, 0, whole, placedBarHeight_, playedStrip_.dc, 0, 0, SRCCOPY);
    if (played > whole)
        drawBarImage(dc, fill, track.left + whole, track.top, played - whole,
                     static_cast<int>(fill->GetHeight()));
}

// "length / elapsed", right-aligned in the strip above the track.
void PlayBar::drawTimeText(HDC dc, const RECT& track) {
    const PlayerKind kind = shownKind();
    std::u16string text = formatTime(length_, kind) + u" / " + formatTime(time_, kind);
    text.resize(std::min<size_t>(text.size(), 259));
    const HGDIOBJ previous = SelectObject(dc, font_);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(32, 32, 32));
    RECT area{track.left, 0, track.right, track.top};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area,
              DT_SINGLELINE | DT_RIGHT | DT_BOTTOM);
    if (previous != nullptr)
        SelectObject(dc, previous);
}

void PlayBar::tileImage(HDC dc, Gdiplus::Image* image, int x, int y, int width) {
    const int tile = image != nullptr ? static_cast<int>(image->GetWidth()) : 0;
    if (tile <= 0 || width <= 0)
        return;
    const int height = static_cast<int>(image->GetHeight());
    // The last tile is the whole picture squeezed into what is left.
    for (int done = 0; done < width;) {
        const int w = std::min(tile, width - done);
        drawBarImage(dc, image, x + done, y, w, height);
        done += w;
    }
}

void PlayBar::onPaint(HDC dc) {
    lock();
    RECT client{};
    GetClientRect(appGlobals.mainWindow, &client);
    FillRect(dc, &client, brush_);
    if (client.right - client.left != 0)
        tileImage(dc, backgroundImage_.get(), 0, 0, client.right - client.left);
    const bool buffered = hasComposeBuffer();
    unlock();
    if (buffered)
        present(dc);
}

std::u16string PlayBar::formatTime(std::int64_t milliseconds, PlayerKind kind) {
    char text[64];
    if (kind == PlayerKind::Swf) {
        const auto low = static_cast<std::int32_t>(static_cast<std::uint32_t>(milliseconds));
        std::snprintf(text, sizeof text, "%ld", static_cast<long>(low));
        return widen(text);
    }
    const std::int64_t seconds = milliseconds / 1000;
    const std::int64_t minutes = seconds / 60;
    const std::int64_t hours = minutes / 60;
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(hours),
                  static_cast<long long>(minutes % 60), static_cast<long long>(seconds % 60));
    return widen(text);
}
