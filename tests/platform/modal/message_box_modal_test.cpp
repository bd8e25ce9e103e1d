// The message box: modal over its owner while the owner's timers go on,
// closed by Enter, Escape, its OK button or its close request.
#include "platform/messagebox.h"
#include "platform/modal/Modal.h"
#include "platform/window_state.h"
#include "tests/platform/modal/dialog_modal_script.h"

#include <X11/keysym.h>

namespace {

constexpr UINT_PTR kOwnerTimer = 7;

size_t ownerTicks(HWND owner) {
    size_t ticks = 0;
    for (const Received& r : receivedOf(WM_TIMER))
        ticks += r.window == owner && r.wParam == kOwnerTimer ? 1 : 0;
    return ticks;
}

bool boxShown() {
    const HWND box = openMessageBoxWindow();
    return box != nullptr && isViewable(box);
}

void closeOpenBox() {
    if (HWND box = openMessageBoxWindow())
        PostMessageW(box, WM_CLOSE, 0, 0);
}

POINT buttonCentre() {
    RECT button{};
    messageBoxButtonRect(openMessageBoxWindow(), &button);
    POINT centre{(button.left + button.right) / 2, (button.top + button.bottom) / 2};
    ClientToScreen(openMessageBoxWindow(), &centre);
    return centre;
}

class MessageBoxTest : public ModalOwnerTest {
protected:
    MessageBoxTest() : ModalOwnerTest(u"MessageBoxOwner", {200, 200, 600, 500}) {}

    void SetUp() override {
        ModalOwnerTest::SetUp();
        SetFocus(owner);
        SetTimer(owner, kOwnerTimer, 20, nullptr);
    }
};

TEST_F(MessageBoxTest, OwnerTimerRunsAndOwnerTakesNoClickWhileOpen) {
    size_t ticksAtOpen = 0;
    size_t ticksAtClick = 0;
    bool ownerDisabled = false;
    ModalScript script({[&] {
                            ticksAtOpen = ownerTicks(owner);
                            ownerDisabled = !IsWindowEnabled(owner);
                            return boxShown();
                        },
                        [&] {
                            if (ownerTicks(owner) < ticksAtOpen + 3)
                                return false;
                            input.moveTo(210, 210); // the owner's corner, away from the box
                            input.click(1);
                            ticksAtClick = ownerTicks(owner);
                            return true;
                        },
                        [&] {
                            if (ownerTicks(owner) < ticksAtClick + 3)
                                return false;
                            input.tap(XK_Return);
                            return true;
                        }},
                       closeOpenBox);
    const int result =
        MessageBoxW(owner, u"Could not load the file", u"Quorvid", MB_OK | MB_ICONERROR);
    EXPECT_FALSE(script.timedOut());
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(ownerDisabled);
    EXPECT_GT(ownerTicks(owner), ticksAtOpen + 3);
    pumpFor(100);
    EXPECT_FALSE(wasReceived(owner, WM_LBUTTONDOWN));
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetFocus(), owner);
    EXPECT_EQ(openMessageBoxWindow(), nullptr);
}

TEST_F(MessageBoxTest, CentredOnOwnerWithCaptionAndErrorIcon) {
    RECT boxRect{};
    std::u16string title(64, u'\0');
    COLORREF disc = 0;
    COLORREF cross = 0;
    ModalScript script({[&] {
                           if (!boxShown())
                               return false;
                           const HWND box = openMessageBoxWindow();
                           pumpFor(50); // let it paint
                           GetWindowRect(box, &boxRect);
                           title.resize(static_cast<size_t>(GetWindowTextW(box, title.data(), 64)));
                           POINT icon{16, 16}; // the icon's top-left corner
                           ClientToScreen(box, &icon);
                           disc = screenPixel(icon.x + 5, icon.y + 16);
                           cross = screenPixel(icon.x + 16, icon.y + 16);
                           input.tap(XK_Escape);
                           return true;
                       }},
                       closeOpenBox);
    EXPECT_EQ(MessageBoxW(owner, u"Could not load the file", u"Quorvid", MB_ICONERROR), IDOK);
    EXPECT_EQ(title, u"Quorvid");
    RECT ownerRect{};
    GetWindowRect(owner, &ownerRect);
    EXPECT_NEAR((boxRect.left + boxRect.right) / 2, (ownerRect.left + ownerRect.right) / 2, 2);
    EXPECT_NEAR((boxRect.top + boxRect.bottom) / 2, (ownerRect.top + ownerRect.bottom) / 2, 2);
    EXPECT_GT(GetRValue(disc), 180);
    EXPECT_LT(GetGValue(disc), 80);
    EXPECT_GT(GetGValue(cross), 220);
    EXPECT_GT(GetBValue(cross), 220);
}

struct CloseCase {
    const char* name;
    std::function<void(FakeInput&)> close;
};

class MessageBoxCloseTest : public MessageBoxTest,
                            public ::testing::WithParamInterface<CloseCase> {};

TEST_P(MessageBoxCloseTest, ReturnsOkAndGivesTheOwnerBack) {
    ModalScript script({[&] {
                           if (!boxShown())
                               return false;
                           GetParam().close(input);
                           return true;
                       }},
                       closeOpenBox);
    // A lone surrogate in the text must not upset the drawing.
    EXPECT_EQ(MessageBoxW(owner, u"Odd \xD800 name\nsecond line", u"Quorvid", MB_ICONWARNING),
              IDOK);
    EXPECT_FALSE(script.timedOut());
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetFocus(), owner);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, MessageBoxCloseTest,
    ::testing::Values(CloseCase{"Enter", [](FakeInput& in) { in.tap(XK_Return); }},
                      CloseCase{"Escape", [](FakeInput& in) { in.tap(XK_Escape); }},
                      CloseCase{"ClickOnOk",
                                [](FakeInput& in) {
                                    const POINT at = buttonCentre();
                                    in.moveTo(at.x, at.y);
                                    in.click(1);
                                }},
                      CloseCase{"CloseRequest", [](FakeInput&) { closeOpenBox(); }}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(MessageBoxTest, WithoutOrWithADeadOwnerCentresOnTheScreen) {
    for (HWND boxOwner : {HWND{nullptr}, hwndFromXid(0x7FFFFFF0UL)}) {
        RECT boxRect{};
        ModalScript script({[&] {
                               if (!boxShown())
                                   return false;
                               GetWindowRect(openMessageBoxWindow(), &boxRect);
                               input.tap(XK_Return);
                               return true;
                           }},
                           closeOpenBox);
        EXPECT_EQ(MessageBoxW(boxOwner, u"text", nullptr, MB_OK), IDOK);
        EXPECT_FALSE(script.timedOut());
        RECT area{};
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
        EXPECT_NEAR((boxRect.left + boxRect.right) / 2, (area.left + area.right) / 2, 2);
    }
}

} // namespace
