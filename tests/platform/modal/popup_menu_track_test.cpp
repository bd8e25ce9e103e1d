// Popup menus: choosing with clicks, keys and mnemonics; greyed items and
// separators that cannot be chosen; dismissal; right-aligned shortcuts.
#include "platform/modal/Modal.h"
#include "platform/popupmenu.h"
#include "platform/window_state.h"
#include "tests/platform/modal/dialog_modal_script.h"

#include <X11/keysym.h>

namespace {

// Command ids handed to AppendMenuW in SetUp; with TPM_RETURNCMD, TrackPopupMenu returns the
// chosen id, and 0 when the menu closes without a choice.
constexpr UINT kOpen = 101;
constexpr UINT kPlay = 102; // greyed
constexpr UINT kExit = 103;
// Item positions in the order SetUp appends them, Open being 0; they index PopupMenuLayout::items,
// where the separator also takes a place.
constexpr int kPlayPosition = 1;
constexpr int kSeparatorPosition = 2;
constexpr int kExitPosition = 3;

// Serves as the first script step: it returns false until the popup window exists and is viewable,
// so the steps after it act only on a menu that is on screen.
bool menuShown() {
    const HWND window = openPopupMenuWindow();
    return window != nullptr && isViewable(window);
}

// Reads the layout of the menu now open and turns the middle of the item at position into screen
// coordinates for clickAt. For an item spanning left 0 to right 120 and top 20 to bottom 40, the
// client point is (60, 30) before ClientToScreen adds the window's origin. The menu must be open
// and position must be one of its items.
POINT itemCentre(int position) {
    PopupMenuLayout layout;
    openPopupMenuLayout(&layout);
    const RECT& item = layout.items[static_cast<size_t>(position)];
    POINT centre{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    ClientToScreen(openPopupMenuWindow(), &centre);
    return centre;
}

void clickAt(FakeInput& input, POINT at) {
    input.moveTo(at.x, at.y);
    input.click(1);
}

class PopupMenuTest : public ModalOwnerTest {
protected:
    PopupMenuTest() : ModalOwnerTest(u"PopupMenuOwner", {100, 100, 600, 500}) {}

    void SetUp() override {
        ModalOwnerTest::SetUp();
        // The append order fixes the positions above. Each & marks the letter typed as the
        // mnemonic, and the text after the tab is the shortcut drawn at the right edge, which the
        // shortcut test measures.
        menu = CreatePopupMenu();
        AppendMenuW(menu, MF_STRING, kOpen, u"&Open...\tCtrl+O");
        AppendMenuW(menu, MF_STRING | MF_GRAYED, kPlay, u"&Play");
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(menu, MF_STRING, kExit, u"E&xit");
    }
    void TearDown() override {
        DestroyMenu(menu);
        ModalOwnerTest::TearDown();
    }

    // Runs the menu at (300, 300) with the steps, after it is on screen.
    BOOL track(std::vector<ModalScript::Step> steps, UINT flags = TPM_RETURNCMD) {
        // Prepending menuShown makes every caller's steps wait until the menu is visible.
        steps.insert(steps.begin(), menuShown);
        // The second callable posts Escape to the menu window if one is still open, which ends the
        // modal loop so that TrackPopupMenu can return.
        ModalScript script(std::move(steps), [] {
            if (HWND window = openPopupMenuWindow())
                PostMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0);
        });
        // The steps run while TrackPopupMenu's own loop is running; by the time it returns, the
        // popup window must already be gone.
        const BOOL result = TrackPopupMenu(menu, flags, 300, 300, 0, owner, nullptr);
        EXPECT_FALSE(script.timedOut());
        EXPECT_EQ(openPopupMenuWindow(), nullptr);
        return result;
    }

    HMENU menu = nullptr;
};

// The clicks on the greyed item and the separator must neither choose nor close anything. The step
// counting past five gives a wrongful close time to happen, then the menu must still be shown, and
// only the click on Exit yields the result.
TEST_F(PopupMenuTest, ClicksOnGreyedItemsAndSeparatorsLeaveTheMenuOpen) {
    int ticksAfterClicks = 0;
    const BOOL result = track({[&] {
                                   clickAt(input, itemCentre(kPlayPosition));
                                   clickAt(input, itemCentre(kSeparatorPosition));
                                   return true;
                               },
                               [&] { return ++ticksAfterClicks > 5; },
                               [&] {
                                   EXPECT_TRUE(menuShown());
                                   clickAt(input, itemCentre(kExitPosition));
                                   return true;
                               }});
    EXPECT_EQ(result, static_cast<BOOL>(kExit));
}

// One way of choosing: name becomes the test's suffix, act drives the fake input once the menu
// shows, and expected is the id TrackPopupMenu must return.
struct ChoiceCase {
    const char* name;
    std::function<void(FakeInput&)> act;
    UINT expected;
};

class PopupMenuChoiceTest : public PopupMenuTest,
                            public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(PopupMenuChoiceTest, ReturnsTheChosenCommand) {
    const BOOL result = track({[&] {
        GetParam().act(input);
        return true;
    }});
    EXPECT_EQ(result, static_cast<BOOL>(GetParam().expected));
    // Pumps for 50 ms so that any WM_COMMAND posted to the owner would have arrived before the
    // check.
    pumpFor(50);
    EXPECT_TRUE(receivedOf(WM_COMMAND).empty()) << "TPM_RETURNCMD posts nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Ways, PopupMenuChoiceTest,
    ::testing::Values(ChoiceCase{"ClickOnEnabledItem",
                                 [](FakeInput& in) { clickAt(in, itemCentre(0)); }, kOpen},
                      ChoiceCase{"Escape", [](FakeInput& in) { in.tap(XK_Escape); }, 0},
                      ChoiceCase{"ClickOutside",
                                 [](FakeInput& in) {
                                     // The menu's top left corner sits at (300, 300), so this
                                     // point, up and to the left of it, lies outside the menu.
                                     clickAt(in, POINT{150, 150});
                                 },
                                 0},
                      ChoiceCase{"DownSkipsGreyedAndSeparator",
                                 [](FakeInput& in) {
                                     // The first Down highlights Open; the second passes over the
                                     // greyed Play and the separator to Exit, which Return then
                                     // chooses.
                                     in.tap(XK_Down);
                                     in.tap(XK_Down);
                                     in.tap(XK_Return);
                                 },
                                 kExit},
                      ChoiceCase{"Mnemonic", [](FakeInput& in) { in.tap(XK_x); }, kExit},
                      ChoiceCase{"GreyedMnemonicDoesNothing",
                                 [](FakeInput& in) {
                                     // p is the greyed Play's mnemonic, so it must neither choose
                                     // nor close; the o that follows then chooses Open.
                                     in.tap(XK_p);
                                     in.tap(XK_o);
                                 },
                                 kOpen}),
    [](const auto& param) { return std::string(param.param.name); });

// Without TPM_RETURNCMD the call returns TRUE and the choice reaches the owner as a posted
// WM_COMMAND whose wParam is the id, so the test pumps until it comes. The owner must also have
// been sent WM_INITMENUPOPUP.
TEST_F(PopupMenuTest, WithoutReturnCommandPostsTheChoiceToTheOwner) {
    const BOOL result = track({[&] {
                                  input.tap(XK_o);
                                  return true;
                              }},
                              TPM_LEFTALIGN | TPM_RIGHTBUTTON);
    EXPECT_EQ(result, TRUE);
    ASSERT_TRUE(pumpUntil([] { return !receivedOf(WM_COMMAND).empty(); }));
    EXPECT_EQ(receivedOf(WM_COMMAND).front().wParam, kOpen);
    EXPECT_TRUE(wasReceived(owner, WM_INITMENUPOPUP));
}

TEST_F(PopupMenuTest, ShortcutTextEndsAtTheRightAndLabelsStartAtTheLeft) {
    PopupMenuLayout layout;
    int rightmostShortcutInk = -1;
    int rightmostExitInk = -1;
    int leftmostExitInk = -1;
    // Scans every column of an item, sampling seven pixels around its middle row in screen
    // coordinates. Any pixel whose red part is below 90 counts as ink; leftmost keeps the first
    // column found and rightmost the last. Passing nullptr for leftmost records only the right
    // end.
    const auto inkSpan = [&](int position, int* leftmost, int* rightmost) {
        const RECT& item = layout.items[static_cast<size_t>(position)];
        for (int x = item.left; x < item.right; ++x) {
            POINT at{x, (item.top + item.bottom) / 2};
            for (int dy = -3; dy <= 3; ++dy) {
                POINT p{at.x, at.y + dy};
                ClientToScreen(openPopupMenuWindow(), &p);
                if (GetRValue(screenPixel(p.x, p.y)) < 90) {
                    if (leftmost != nullptr && *leftmost < 0)
                        *leftmost = x;
                    *rightmost = x;
                }
            }
        }
    };
    int ticks = 0;
    // Lets more than three ticks pass after the menu shows, then samples while it is still open;
    // layout keeps its values for the checks after the menu closes.
    track({[&] { return ++ticks > 3; },
           [&] {
               openPopupMenuLayout(&layout);
               inkSpan(0, nullptr, &rightmostShortcutInk);
               inkSpan(kExitPosition, &leftmostExitInk, &rightmostExitInk);
               input.tap(XK_Escape);
               return true;
           }});
    // Open's shortcut must end within three pixels left of shortcutRight, and Exit's label must
    // begin within three pixels right of labelLeft. Exit has no shortcut, so its ink must end more
    // than 40 pixels short of shortcutRight.
    EXPECT_LE(rightmostShortcutInk, layout.shortcutRight);
    EXPECT_GE(rightmostShortcutInk, layout.shortcutRight - 3);
    EXPECT_GE(leftmostExitInk, layout.labelLeft);
    EXPECT_LE(leftmostExitInk, layout.labelLeft + 3);
    EXPECT_LT(rightmostExitInk, layout.shortcutRight - 40);
}

// Destroying the menu from inside the tracking loop must end it with 0, with no command chosen.
TEST_F(PopupMenuTest, MenuDestroyedWhileOpenEndsWithNothing) {
    const BOOL result = track({[&] {
        DestroyMenu(menu);
        return true;
    }});
    EXPECT_EQ(result, 0);
}

// No script runs here, so a menu that did open would never close. Each bad input must instead make
// TrackPopupMenu return 0 at once and leave no popup: no menu, a menu without items, a destroyed
// menu, no owner, and an owner from hwndFromXid.
TEST_F(PopupMenuTest, BadMenusAndOwnersFailAtOnce) {
    HMENU empty = CreatePopupMenu();
    HMENU destroyed = CreatePopupMenu();
    DestroyMenu(destroyed);
    EXPECT_EQ(TrackPopupMenu(nullptr, TPM_RETURNCMD, 10, 10, 0, owner, nullptr), 0);
    EXPECT_EQ(TrackPopupMenu(empty, TPM_RETURNCMD, 10, 10, 0, owner, nullptr), 0);
    EXPECT_EQ(TrackPopupMenu(destroyed, TPM_RETURNCMD, 10, 10, 0, owner, nullptr), 0);
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 10, 10, 0, nullptr, nullptr), 0);
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 10, 10, 0, hwndFromXid(0x7FFFFFF0UL), nullptr),
              0);
    EXPECT_EQ(openPopupMenuWindow(), nullptr);
    DestroyMenu(empty);
}

TEST_F(PopupMenuTest, KeptOnScreenNearTheBottomRightCorner) {
    RECT placed{};
    ModalScript script({menuShown,
                        [&] {
                            GetWindowRect(openPopupMenuWindow(), &placed);
                            input.tap(XK_Escape);
                            return true;
                        }},
                       [] {});
    // The point lies 5 pixels inside the bottom right corner, so a menu with its top left there
    // would run off screen. The checks require the whole window rect to lie on screen and to have
    // width.
    TrackPopupMenu(menu, TPM_RETURNCMD, GetSystemMetrics(SM_CXSCREEN) - 5,
                   GetSystemMetrics(SM_CYSCREEN) - 5, 0, owner, nullptr);
    EXPECT_GE(placed.left, 0);
    EXPECT_GE(placed.top, 0);
    EXPECT_LE(placed.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_LE(placed.bottom, GetSystemMetrics(SM_CYSCREEN));
    EXPECT_GT(placed.right, placed.left);
}

} // namespace
