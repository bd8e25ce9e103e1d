#include "tests/ui/controlbar/BarFixture.h"
#include "ui/PngResource.h"

#include <cstdint>
#include <limits>
#include <memory>

namespace {

using namespace resid;

struct Formatted {
    std::int64_t milliseconds;
    PlayerKind kind;
    const char16_t* text;
};

class TimeText : public testing::TestWithParam<Formatted> {};

TEST_P(TimeText, Formats) {
    EXPECT_EQ(PlayBar::formatTime(GetParam().milliseconds, GetParam().kind),
              std::u16string(GetParam().text));
}

constexpr std::int64_t kHour = 3'600'000;
// Minutes beyond 32 bits: the remainder comes from the whole count.
constexpr std::int64_t kManyMinutes = (std::int64_t{1} << 32) + 5;

INSTANTIATE_TEST_SUITE_P(
    Table, TimeText,
    testing::Values(Formatted{0, PlayerKind::Vlc, u"00:00:00"},
                    Formatted{kHour + 2 * 60'000 + 3'000 + 999, PlayerKind::Vlc, u"01:02:03"},
                    Formatted{100 * kHour, PlayerKind::Vlc, u"100:00:00"},
                    Formatted{25 * kHour + 59'000, PlayerKind::None, u"25:00:59"},
                    Formatted{-1'500, PlayerKind::Vlc, u"00:00:-1"},
                    Formatted{-(kHour + 61'000), PlayerKind::Vlc, u"-1:-1:-1"},
                    Formatted{kManyMinutes * 60'000, PlayerKind::Vlc, u"71582788:21:00"},
                    Formatted{std::numeric_limits<std::int64_t>::max(), PlayerKind::Vlc,
                              u"2562047788015:12:55"},
                    Formatted{1234, PlayerKind::Swf, u"1234"},
                    Formatted{(std::int64_t{1} << 32) + 7, PlayerKind::Swf, u"7"},
                    Formatted{0xFFFFFFFF, PlayerKind::Swf, u"-1"}));

// A clip playing in the bar, paused so that the time stays where a seek
// put it.
class Seeking : public BarTest {
protected:
    void SetUp() override {
        BarTest::SetUp();
        play(clips::widePath(clips::kSixSeconds));
        logic().pause();
        ASSERT_TRUE(pumpUntil([&] { return logic().playerState() == kStatePaused; }));
        bar->refreshTime();
        ASSERT_GT(bar->shownLength(), 5'000);
        track = rectOf(kBarTime);
        input.moveTo(5, 5);
    }
    void TearDown() override {
        input.button(1, false);
        BarTest::TearDown();
    }

    // The time the player reaches, within a deadline.
    bool playerTimeNear(std::int64_t want) {
        return pumpUntil([&] { return std::abs(logic().player()->getTime() - want) <= 250; });
    }
    int trackY() const { return (track.top + track.bottom) / 2; }
    // Half a thumb from either end is the end of the range.
    int xAt(double ratio) const {
        return track.left + 6 + static_cast<int>(ratio * (track.right - track.left - 12));
    }

    RECT track{};
};

TEST_F(Seeking, AClickOnTheTimeBarSeeksToItsPlace) {
    const std::int64_t length = bar->shownLength();
    const struct {
        int x;
        std::int64_t want;
    } clicks[] = {
        {xAt(0.5), length / 2}, {track.left, 0}, {xAt(1.0), length - 1}, {xAt(0.25), length / 4}};
    for (const auto& click : clicks) {
        pointerAt(click.x, trackY());
        input.click(1);
        EXPECT_TRUE(playerTimeNear(click.want))
            << "x " << click.x << ": at " << logic().player()->getTime();
    }
}

TEST_F(Seeking, ADragSeeksOnEveryMoveAndClampsLeftOfTheBar) {
    const std::int64_t length = bar->shownLength();
    pointerAt(xAt(0.5), trackY());
    input.button(1, true);
    ASSERT_TRUE(playerTimeNear(length / 2));
    pointerAt(xAt(0.25), trackY() + 60); // below the bar: y is ignored
    EXPECT_TRUE(playerTimeNear(length / 4));
    pointerAt(xAt(0.75), trackY());
    EXPECT_TRUE(playerTimeNear(length * 3 / 4));
    pointerAt(-40, trackY()); // left of the bar window: negative x
    EXPECT_TRUE(playerTimeNear(0)) << logic().player()->getTime();
    pointerAt(xAt(0.5), trackY());
    EXPECT_TRUE(playerTimeNear(length / 2));
    input.button(1, false);
    ASSERT_TRUE(pumpUntil([&] { return GetCapture() == nullptr; }));
    pointerAt(xAt(0.1), trackY());
    pumpFor(300);
    EXPECT_TRUE(playerTimeNear(length / 2)) << "released: moves seek no more";
}

class VolumeBar : public BarTest {
protected:
    void SetUp() override {
        BarTest::SetUp();
        logic();
        track = rectOf(kBarVolume);
        input.moveTo(5, 5);
    }
    int xAt(double ratio) const {
        return track.left + 8 + static_cast<int>(ratio * (track.right - track.left - 16));
    }
    void clickAt(int x) {
        pointerAt(x, (track.top + track.bottom) / 2);
        input.click(1);
    }
    std::vector<std::uint32_t> strip() const {
        return pixelsIn(bar->window(), {track.left, 0, track.right, bar->barHeight()});
    }

    RECT track{};
};

TEST_F(VolumeBar, EndsAndMiddleGiveZeroHundredAndFifty) {
    const struct {
        int x;
        int volume;
    } clicks[] = {{xAt(0.5), 50},  {xAt(0.0), 0},          {xAt(1.0), 100},
                  {track.left, 0}, {track.right - 1, 100}, {xAt(0.5) + 1, 52}};
    for (const auto& click : clicks) {
        clickAt(click.x);
        EXPECT_TRUE(pumpUntil([&] { return logic().volume() == click.volume; }))
            << "x " << click.x << ": " << logic().volume();
        EXPECT_EQ(bar->shownVolume(), click.volume);
    }
}

TEST_F(VolumeBar, MutedShowsZeroAndUnmutedTheVolumeAgain) {
    clickAt(xAt(0.0));
    ASSERT_TRUE(pumpUntil([&] { return bar->shownVolume() == 0; }));
    pumpFor(100);
    const auto atZero = strip();
    clickAt(xAt(0.5));
    ASSERT_TRUE(pumpUntil([&] { return bar->shownVolume() == 50; }));
    pumpFor(100);
    const auto atFifty = strip();
    ASSERT_NE(atZero, atFifty);

    logic().toggleMute();
    EXPECT_EQ(bar->shownVolume(), 0);
    EXPECT_TRUE(pumpUntil([&] { return strip() == atZero; }));
    logic().toggleMute();
    EXPECT_EQ(bar->shownVolume(), 50);
    EXPECT_TRUE(pumpUntil([&] { return strip() == atFifty; }));
}

// Nothing loaded: an empty track, the thumb at the left end, zeros.
TEST_F(BarTest, ResetShowsAnEmptyTimeBar) {
    bar->resetPosition();
    EXPECT_EQ(bar->shownTime(), 0);
    EXPECT_EQ(bar->shownLength(), 0);
    const RECT track = rectOf(kBarTime);
    const auto atStart =
        pixelsIn(bar->window(), {track.left, track.top, track.left + 12, track.bottom});
    const auto further =
        pixelsIn(bar->window(), {track.left + 12, track.top, track.left + 24, track.bottom});
    EXPECT_NE(atStart, further) << "the thumb sits at the left end";
}

// The bar's background and the time track as the pictures give them: each
// tiled from its left edge, the last tile squeezed into what is left.
class TrackReference {
public:
    TrackReference(int width, int height) : width_(width), height_(height) {
        dc_ = CreateCompatibleDC(nullptr);
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_),
                                   nullptr, 0);
        SelectObject(dc_, bitmap_);
    }
    ~TrackReference() {
        DeleteDC(dc_);
        DeleteObject(bitmap_);
    }

    void tile(LPCWSTR name, int x, int y, int width) {
        const HMODULE module = GetModuleHandleW(nullptr);
        std::unique_ptr<Gdiplus::Image> image(
            loadPngResource(module, FindResourceW(module, name, u"PNG")));
        const int tileWidth = static_cast<int>(image->GetWidth());
        for (int done = 0; done < width; done += tileWidth)
            Gdiplus::Graphics(dc_).DrawImage(image.get(), x + done, y,
                                             std::min(tileWidth, width - done),
                                             static_cast<int>(image->GetHeight()));
    }
    std::uint32_t at(int x, int y) const { return bits_[y * width_ + x] & 0xFFFFFF; }

private:
    int width_;
    int height_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    std::uint32_t* bits_ = nullptr;
};

// The track on screen, outside the thumb, is the pictures tiled across it:
// idle, and paused with a played part whose width is not a whole number of
// tiles.
TEST_F(BarTest, TheTimeTrackIsThePicturesTiledAcrossIt) {
    ScratchFolder folder;
    copyClips(folder, {clips::kTenSeconds});
    for (const bool playing : {false, true}) {
        if (playing) {
            play(folder.wideAt(clips::kTenSeconds));
            logic().pause();
            ASSERT_TRUE(pumpUntil([&] { return logic().playerState() == kStatePaused; }));
        }
        bar->refreshTime();
        const RECT track = rectOf(kBarTime);
        const int played = static_cast<int>(
            bar->shownLength() > 0
                ? bar->shownTime() * (track.right - track.left - 12) / bar->shownLength()
                : 0);
        RECT client{};
        GetClientRect(bar->window(), &client);
        TrackReference reference(client.right, client.bottom);
        reference.tile(u"IDB_BAR_BKG", 0, 0, client.right);
        reference.tile(u"IDB_TIME_BKG", track.left, track.top, track.right - track.left);
        pumpFor(50);
        const auto shown = pixelsIn(bar->window(), {0, track.top, client.right, track.bottom});
        int differing = 0;
        for (int y = track.top; y < track.bottom; ++y)
            for (int x = track.left; x < track.right; ++x)
                if ((x < track.left + played || x >= track.left + played + 12) &&
                    shown[static_cast<std::size_t>((y - track.top) * client.right + x)] !=
                        reference.at(x, y))
                    ++differing;
        EXPECT_EQ(differing, 0) << (playing ? "paused, played width " : "idle, played width ")
                                << played;
    }
}

} // namespace
