#include "platform/commctrl.h"
#include "tests/ui/controlbar/BarFixture.h"

#include <cstdlib>
#include <vector>

namespace {

using namespace resid;

bool shown(HWND bar, int id) {
    return (GetWindowLongW(GetDlgItem(bar, id), GWL_STYLE) & WS_VISIBLE) != 0;
}
bool enabled(HWND bar, int id) {
    return IsWindowEnabled(GetDlgItem(bar, id)) != FALSE;
}

// What the user sees of each button: visible and enabled.
struct Look {
    int id;
    bool visible;
    bool active;
};

void expectLooks(HWND bar, const std::vector<Look>& looks) {
    for (const Look& look : looks) {
        EXPECT_EQ(shown(bar, look.id), look.visible) << "control " << look.id;
        if (look.visible) {
            EXPECT_EQ(enabled(bar, look.id), look.active) << "control " << look.id;
        }
    }
}

using BarButtons = BarTest;

TEST_F(BarButtons, IdleWithAnEmptyListOffersOpenAndADisabledPlay) {
    logic();
    bar->updateButtons();
    expectLooks(bar->window(), {{kBarOpen, true, true},
                                {kBarPlay, true, false},
                                {kBarStop, false, false},
                                {kBarPause, false, false},
                                {kBarPrevious, true, false},
                                {kBarNext, true, false},
                                {kBarFullScreen, true, true},
                                {kBarLeaveFullScreen, false, false}});
}

TEST_F(BarButtons, PlayingAloneInItsFolderShowsStopAndPauseWithoutNeighbours) {
    ScratchFolder folder;
    copyClips(folder, {clips::kSixSeconds});
    play(folder.wideAt(clips::kSixSeconds));
    bar->updateButtons();
    expectLooks(bar->window(), {{kBarStop, true, true},
                                {kBarPause, true, true},
                                {kBarOpen, false, false},
                                {kBarPlay, false, false},
                                {kBarPrevious, true, false},
                                {kBarNext, true, false}});
}

TEST_F(BarButtons, PausedAndStoppedWithTwoFilesOfferPlayAndTheNeighbours) {
    ScratchFolder folder;
    copyClips(folder, {clips::kSixSeconds, clips::kTwoSeconds});
    play(folder.wideAt(clips::kSixSeconds));
    bar->updateButtons();
    expectLooks(bar->window(), {{kBarPrevious, true, true}, {kBarNext, true, true}});

    logic().pause();
    ASSERT_TRUE(pumpUntil([&] { return logic().playerState() == kStatePaused; }));
    bar->refreshTime();
    const auto elapsed = bar->shownTime();
    bar->updateButtons();
    expectLooks(bar->window(), {{kBarStop, true, true},
                                {kBarPlay, true, true},
                                {kBarOpen, false, false},
                                {kBarPause, false, false},
                                {kBarPrevious, true, true}});
    EXPECT_EQ(bar->shownTime(), elapsed) << "paused keeps the elapsed time";

    logic().stop();
    bar->updateButtons();
    expectLooks(bar->window(), {{kBarOpen, true, true},
                                {kBarPlay, true, true},
                                {kBarStop, false, false},
                                {kBarPause, false, false}});
    EXPECT_EQ(bar->shownTime(), 0);
}

TEST_F(BarButtons, FullScreenShowsOnlyLeaveFullScreen) {
    appGlobals.fullScreen = TRUE;
    bar->updateButtons();
    expectLooks(bar->window(), {{kBarFullScreen, false, false}, {kBarLeaveFullScreen, true, true}});
}

// Every control is its picture's size, one pixel from its neighbour.
struct Place {
    int id;
    int x; // from the left, or, negative, from the right edge
    int y;
    int width;
    int height;
};

RECT expected(const Place& place, int barWidth) {
    const int x = place.x >= 0 ? place.x : barWidth + place.x;
    const int width = place.width > 0 ? place.width : barWidth + place.width;
    return {x, place.y, x + width, place.y + place.height};
}

class BarLayout : public BarTest, public testing::WithParamInterface<int> {};

TEST_P(BarLayout, PlacesEveryControlFromItsPicture) {
    const int width = GetParam();
    resize(width);
    EXPECT_EQ(bar->barHeight(), 36);
    const Place places[] = {
        {kBarOpen, 1, 2, 36, 32},
        {kBarStop, 1, 2, 36, 32},
        {kBarPlay, 38, 2, 36, 32},
        {kBarPause, 38, 2, 36, 32},
        {kBarPrevious, 75, 2, 36, 32},
        {kBarNext, 112, 2, 36, 32},
        {kBarTime, 149, 16, -281, 12},
        {kBarVolume, -131, 15, 68, 12},
        {kBarMute, -62, 9, 28, 24},
        {kBarFullScreen, -33, 5, 32, 26},
        {kBarLeaveFullScreen, -33, 5, 32, 26},
    };
    for (const Place& place : places) {
        const RECT want = expected(place, width);
        const RECT got = rectOf(place.id);
        EXPECT_EQ(got.left, want.left) << place.id;
        EXPECT_EQ(got.top, want.top) << place.id;
        EXPECT_EQ(got.right, want.right) << place.id;
        EXPECT_EQ(got.bottom, want.bottom) << place.id;
    }
}

// The text stands right-aligned above the track; the thumb at the left end.
TEST_P(BarLayout, DrawsTheTimeTextAboveTheRightEndOfTheTrack) {
    const int width = GetParam();
    resize(width);
    const HWND window = bar->window();
    const int right = width - 132;
    ASSERT_TRUE(pumpUntil([&] {
        const auto strip = pixelsIn(window, {149, 0, right, 16});
        for (int y = 0; y < 16; ++y)
            for (int x = right - 149 - 12; x < right - 149; ++x)
                if (strip[static_cast<size_t>(y * (right - 149) + x)] < 0x707070)
                    return true;
        return false;
    })) << "dark text ends at the right end of the time bar";
    const auto lowest = pixelsIn(window, {149, 16, right, 17});
    const auto above = pixelsIn(window, {149, 15, right, 16});
    EXPECT_NE(lowest, above) << "the track starts at y 16";
}

INSTANTIATE_TEST_SUITE_P(Widths, BarLayout, testing::Values(672, 1000));

TEST_F(BarButtons, APressedButtonIsDrawnOnePixelDownAndRight) {
    bar->updateButtons();
    const RECT open = rectOf(kBarOpen);
    const RECT area{open.left, open.top, open.right, open.bottom};
    pumpFor(200);
    const auto before = pixelsIn(bar->window(), area);
    const int w = open.right - open.left;
    const int h = open.bottom - open.top;
    pointerAt(open.left + w / 2, open.top + h / 2);
    input.button(1, true);
    ASSERT_TRUE(pumpUntil([&] { return pixelsIn(bar->window(), area) != before; }));
    const auto pressed = pixelsIn(bar->window(), area);
    input.button(1, false);
    pumpFor(100);

    auto differs = [](std::uint32_t a, std::uint32_t b) {
        for (int shift : {0, 8, 16})
            if (std::abs(static_cast<int>((a >> shift) & 0xFF) -
                         static_cast<int>((b >> shift) & 0xFF)) > 12)
                return true;
        return false;
    };
    int shiftedMisses = 0;
    int unshiftedMisses = 0;
    for (int y = 0; y + 1 < h; ++y)
        for (int x = 0; x + 1 < w; ++x) {
            const auto was = before[static_cast<size_t>(y * w + x)];
            shiftedMisses += differs(was, pressed[static_cast<size_t>((y + 1) * w + x + 1)]);
            unshiftedMisses += differs(was, pressed[static_cast<size_t>(y * w + x)]);
        }
    EXPECT_EQ(shiftedMisses, 0);
    EXPECT_GT(unshiftedMisses, 20);
}

int textWidth(const char16_t* text) {
    const HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SIZE size{};
    GetTextExtentPoint32W(dc, text, static_cast<int>(std::u16string(text).size()), &size);
    DeleteDC(dc);
    return size.cx;
}

// The tip's width is its text's width plus a fixed frame, so equal margins
// across tools mean each tool shows its own text. Disabled buttons show no
// tip, so the enabled ones of the idle bar stand for all.
TEST_F(BarButtons, EveryButtonHasItsTip) {
    EXPECT_EQ(SendMessageW(bar->tooltipWindow(), TTM_GETTOOLCOUNT, 0, 0), 9);
    bar->updateButtons();
    const struct {
        int id;
        const char16_t* text;
    } tips[] = {{kBarOpen, u"Open"}, {kBarMute, u"Mute On/Off"}, {kBarFullScreen, u"Full Screen"}};
    std::vector<int> margins;
    for (const auto& tip : tips) {
        pointerAt(5, -40);
        ASSERT_TRUE(pumpUntil([&] { return !IsWindowVisible(bar->tooltipWindow()); }));
        const RECT button = rectOf(tip.id);
        pointerAt(button.left + 4, button.top + 4);
        pointerAt(button.left + 5, button.top + 5);
        ASSERT_TRUE(pumpUntil([&] { return IsWindowVisible(bar->tooltipWindow()) != FALSE; }))
            << tip.id;
        RECT shownTip{};
        GetWindowRect(bar->tooltipWindow(), &shownTip);
        margins.push_back(shownTip.right - shownTip.left - textWidth(tip.text));
    }
    for (const int margin : margins)
        EXPECT_EQ(margin, margins.front());
}

TEST_F(BarButtons, ButtonsPostTheirCommandsAndEnterAndEscapeDoNothing) {
    const struct {
        int id;
        WPARAM command;
    } rows[] = {{kBarOpen, kOpen},
                {kBarPlay, kPlay},
                {kBarPause, kPause},
                {kBarStop, kStop},
                {kBarPrevious, kPrevious},
                {kBarNext, kNext},
                {kBarMute, kMute},
                {kBarFullScreen, kFullScreen},
                {kBarLeaveFullScreen, kFullScreen}};
    MSG message{};
    for (const auto& row : rows) {
        SendMessageW(bar->window(), WM_COMMAND, static_cast<WPARAM>(row.id), 0);
        ASSERT_TRUE(PeekMessageW(&message, parent, WM_COMMAND, WM_COMMAND, PM_REMOVE));
        EXPECT_EQ(message.wParam, row.command);
        EXPECT_EQ(message.lParam, 0);
    }
    for (const WPARAM id : {WPARAM{IDOK}, WPARAM{IDCANCEL}, WPARAM{kBarTime}}) {
        SendMessageW(bar->window(), WM_COMMAND, id, 0);
        EXPECT_FALSE(PeekMessageW(&message, parent, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    }
}

} // namespace
