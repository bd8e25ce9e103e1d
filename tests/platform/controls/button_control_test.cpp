#include "platform/controls.h"
#include "tests/platform/controls/ControlTestSupport.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kMark = RGB(255, 0, 0);
constexpr RECT kButtonArea{40, 40, 100, 80}; // in the parent
constexpr int kButtonId = 1004;

// The parent draws the button as a picture: white, with a red 4x4 mark at
// (4, 4), moved one pixel right and down while the button is selected.
class OwnerDrawnButton : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        answer = [this](HWND, UINT message, WPARAM, LPARAM lParam, bool* handled) -> LRESULT {
            if (message != WM_DRAWITEM)
                return 0;
            *handled = true;
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            drawn.push_back(*item);
            const int offset = (item->itemState & ODS_SELECTED) != 0 ? 1 : 0;
            fillRect(item->hDC, item->rcItem, kWhite);
            fillRect(item->hDC, {4 + offset, 4 + offset, 8 + offset, 8 + offset}, kMark);
            return TRUE;
        };
        button = child(u"BUTTON", u"P", BS_OWNERDRAW, kButtonArea, kButtonId);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(pixelBecomes(parent, kButtonArea.left + 4, kButtonArea.top + 4, kMark));
    }

    static void fillRect(HDC dc, RECT rect, COLORREF color) {
        HBRUSH brush = CreateSolidBrush(color);
        FillRect(dc, &rect, brush);
        DeleteObject(brush);
    }

    void pointAt(int x, int y) {
        const POINT at = onScreen(kButtonArea.left + x, kButtonArea.top + y);
        input.moveTo(at.x, at.y);
    }

    bool lastDrawnSelected() { return (drawn.back().itemState & ODS_SELECTED) != 0; }

    // Waits for a drawing with the given selection after `since` drawings.
    bool drawnSelected(size_t since, bool selected) {
        return pumpUntil([&] { return drawn.size() > since && lastDrawnSelected() == selected; });
    }

    std::vector<DRAWITEMSTRUCT> drawn;
    HWND button = nullptr;
};

TEST_F(OwnerDrawnButton, FirstPaintAsksTheParentToDrawItAll) {
    ASSERT_FALSE(drawn.empty());
    const DRAWITEMSTRUCT& first = drawn.front();
    EXPECT_EQ(first.CtlType, ODT_BUTTON);
    EXPECT_EQ(first.CtlID, static_cast<UINT>(kButtonId));
    EXPECT_EQ(first.itemAction, ODA_DRAWENTIRE);
    EXPECT_EQ(first.itemState & (ODS_SELECTED | ODS_DISABLED), 0u);
    EXPECT_EQ(first.hwndItem, button);
    EXPECT_NE(first.hDC, nullptr);
    EXPECT_EQ(first.rcItem.left, 0);
    EXPECT_EQ(first.rcItem.top, 0);
    EXPECT_EQ(first.rcItem.right, 60);
    EXPECT_EQ(first.rcItem.bottom, 40);
    const auto drawItems = receivedOf(WM_DRAWITEM);
    ASSERT_FALSE(drawItems.empty());
    EXPECT_EQ(drawItems[0].window, parent);
    EXPECT_EQ(drawItems[0].wParam, static_cast<WPARAM>(kButtonId));
}

TEST_F(OwnerDrawnButton, PressShowsTheMovedPictureAndReleaseClicks) {
    pointAt(20, 20);
    const size_t before = drawn.size();
    input.button(1, true);
    ASSERT_TRUE(drawnSelected(before, true));
    EXPECT_EQ(drawn.back().itemAction, ODA_SELECT);
    EXPECT_EQ(GetCapture(), button);
    // Held down: the picture moved one pixel right and down on the screen.
    EXPECT_TRUE(pixelBecomes(parent, kButtonArea.left + 8, kButtonArea.top + 8, kMark));
    EXPECT_EQ(pixelAt(parent, kButtonArea.left + 4, kButtonArea.top + 4), rgbOf(kWhite));
    EXPECT_TRUE(commandsFrom(button).empty()) << "no click before the release";

    const size_t pressed = drawn.size();
    input.button(1, false);
    ASSERT_TRUE(pumpUntil([&] { return !commandsFrom(button).empty(); }));
    const std::vector<Received> commands = commandsFrom(button);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wParam, MAKEWPARAM(kButtonId, BN_CLICKED));
    ASSERT_GT(drawn.size(), pressed);
    EXPECT_FALSE(lastDrawnSelected());
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_TRUE(pixelBecomes(parent, kButtonArea.left + 4, kButtonArea.top + 4, kMark));
}

// Pointer positions (button client coordinates) visited while the button is
// held, and what the release then does.
struct DragCase {
    const char* name;
    std::vector<POINT> path;
    std::vector<bool> selections; // the selected state drawn after each step
    bool clicks;
};

class ButtonDrag : public OwnerDrawnButton, public ::testing::WithParamInterface<DragCase> {};

TEST_P(ButtonDrag, SelectionFollowsThePointerAndOnlyAReleaseInsideClicks) {
    pointAt(20, 20);
    size_t before = drawn.size();
    input.button(1, true);
    ASSERT_TRUE(drawnSelected(before, true));
    for (size_t i = 0; i < GetParam().path.size(); ++i) {
        before = drawn.size();
        pointAt(GetParam().path[i].x, GetParam().path[i].y);
        ASSERT_TRUE(drawnSelected(before, GetParam().selections[i])) << "step " << i;
    }
    input.button(1, false);
    ASSERT_TRUE(pumpUntil([&] { return GetCapture() == nullptr; }));
    EXPECT_EQ(commandsFrom(button).size(), GetParam().clicks ? 1u : 0u);
    EXPECT_FALSE(lastDrawnSelected());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ButtonDrag,
    ::testing::Values(DragCase{"ReleasedOutside", {{120, 20}}, {false}, false},
                      DragCase{"OutAndBackIn", {{-30, 20}, {30, 10}}, {false, true}, true},
                      DragCase{"JustBelow", {{20, 40}}, {false}, false}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(OwnerDrawnButton, ADisabledButtonTakesNoClickAndDrawsDisabled) {
    const RECT otherArea{150, 40, 210, 80};
    const HWND other = child(u"BUTTON", u"O", BS_OWNERDRAW, otherArea, 1003);
    ASSERT_NE(other, nullptr);
    const size_t before = drawn.size();
    EnableWindow(button, FALSE);
    ASSERT_TRUE(pumpUntil([&] {
        return drawn.size() > before && drawn.back().hwndItem == button &&
               (drawn.back().itemState & ODS_DISABLED) != 0;
    }));

    pointAt(20, 20);
    input.click(1);
    const POINT onOther = onScreen(otherArea.left + 10, otherArea.top + 10);
    input.moveTo(onOther.x, onOther.y);
    input.click(1);
    // Input comes in order: once the other button clicked, the first click was seen.
    ASSERT_TRUE(pumpUntil([&] { return !commandsFrom(other).empty(); }));
    EXPECT_TRUE(commandsFrom(button).empty());
    for (const DRAWITEMSTRUCT& item : drawn)
        if (item.hwndItem == button && (item.itemState & ODS_DISABLED) != 0) {
            EXPECT_EQ(item.itemState & ODS_SELECTED, 0u);
        }
}

TEST_F(OwnerDrawnButton, SpaceOnTheFocusedButtonAndBmClickClickIt) {
    SetFocus(button);
    SendMessageW(button, WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_TRUE(lastDrawnSelected());
    EXPECT_NE(drawn.back().itemState & ODS_FOCUS, 0u);
    SendMessageW(button, WM_KEYUP, VK_SPACE, 0);
    EXPECT_FALSE(lastDrawnSelected());
    SendMessageW(button, BM_CLICK, 0, 0);
    EXPECT_EQ(commandsFrom(button).size(), 2u);
    EnableWindow(button, FALSE);
    SendMessageW(button, BM_CLICK, 0, 0);
    EXPECT_EQ(commandsFrom(button).size(), 2u) << "disabled";
}

TEST_F(OwnerDrawnButton, AParentThatDestroysTheButtonOnItsClickIsSafe) {
    answer = [this, previous = answer](HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                       bool* handled) -> LRESULT {
        if (message == WM_COMMAND && reinterpret_cast<HWND>(lParam) == button) {
            DestroyWindow(button);
            *handled = true;
            return 0;
        }
        return previous(window, message, wParam, lParam, handled);
    };
    pointAt(20, 20);
    input.click(1);
    ASSERT_TRUE(pumpUntil([&] { return !IsWindow(button); }));
    EXPECT_EQ(GetCapture(), nullptr);
}

class PlainButton : public ControlTest {};

TEST_F(PlainButton, DrawsFaceFrameAndCentredTextAndClicks) {
    const RECT area{40, 40, 140, 70};
    const HWND button = child(u"BUTTON", u"OK", BS_PUSHBUTTON, area, 1);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(pixelBecomes(parent, area.left + 3, area.top + 3, RGB(240, 240, 240)));
    EXPECT_EQ(pixelAt(parent, area.left, area.top), 0x707070u) << "frame";
    const auto row =
        pixelsIn(parent, {area.left + 1, area.top + 15, area.right - 1, area.top + 16});
    int first = -1, last = -1;
    for (size_t i = 0; i < row.size(); ++i)
        if (row[i] < 0x808080) {
            first = first < 0 ? static_cast<int>(i) : first;
            last = static_cast<int>(i);
        }
    ASSERT_GE(first, 0) << "text on the middle row";
    EXPECT_LE(std::abs(first + last - static_cast<int>(row.size())), 6) << first << ".." << last;

    const POINT at = onScreen(area.left + 10, area.top + 10);
    input.moveTo(at.x, at.y);
    input.click(1);
    EXPECT_TRUE(pumpUntil([&] { return commandsFrom(button).size() == 1; }));
}

} // namespace
