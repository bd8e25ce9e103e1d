#include "tests/platform/WindowTestSupport.h"

#include <X11/keysym.h>

namespace {

struct KeyCase {
    const char* name;
    KeySym keysym;
    std::vector<KeySym> modifiers;
    UINT downMessage;
    int vk;
    UINT charMessage; // 0: no character
    WCHAR character;
};

class KeyboardInput : public ::testing::TestWithParam<KeyCase> {
protected:
    void SetUp() override {
        ASSERT_NE(x11Display(), nullptr);
        registerRecordingClass(u"KeyClass");
        window = makeShownWindow(u"KeyClass");
        SetFocus(window);
        input.moveTo(150, 150);
        pumpFor(50);
        received().clear();
    }
    void TearDown() override { DestroyWindow(window); }

    // Runs the loop as a program does, with TranslateMessage.
    void pumpTranslated(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        const UINT_PTR timer = SetTimer(nullptr, 0, 20, nullptr);
        MSG m;
        while (!done() && std::chrono::steady_clock::now() < deadline &&
               GetMessageW(&m, nullptr, 0, 0)) {
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
        KillTimer(nullptr, timer);
    }

    HWND window = nullptr;
    FakeInput input;
};

TEST_P(KeyboardInput, KeysBecomeVirtualKeyAndCharacterMessages) {
    const KeyCase& c = GetParam();
    input.tap(c.keysym, c.modifiers);
    const UINT upMessage = c.downMessage == WM_SYSKEYDOWN ? WM_SYSKEYUP : WM_KEYUP;
    pumpTranslated([&] {
        for (const Received& r : received())
            if (r.message == upMessage && static_cast<int>(r.wParam) == c.vk)
                return true;
        return false;
    });
    const Received* down = nullptr;
    for (const Received& r : received())
        if (r.message == c.downMessage && static_cast<int>(r.wParam) == c.vk && down == nullptr)
            down = &r;
    ASSERT_NE(down, nullptr) << "no key-down message for " << c.name;
    EXPECT_EQ(down->window, window);
    EXPECT_EQ(LOWORD(down->lParam), 1) << "repeat count";
    EXPECT_EQ(down->lParam & KF_UP_BIT, 0);
    const auto chars = receivedOf(c.charMessage == 0 ? WM_CHAR : c.charMessage);
    if (c.charMessage == 0) {
        EXPECT_TRUE(receivedOf(WM_CHAR).empty() && receivedOf(WM_SYSCHAR).empty());
    } else {
        ASSERT_EQ(chars.size(), 1u) << c.name;
        EXPECT_EQ(chars[0].wParam, static_cast<WPARAM>(c.character));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyboardInput,
    ::testing::Values(
        KeyCase{"Space", XK_space, {}, WM_KEYDOWN, VK_SPACE, WM_CHAR, u' '},
        KeyCase{"Left", XK_Left, {}, WM_KEYDOWN, VK_LEFT, 0, 0},
        KeyCase{"Right", XK_Right, {}, WM_KEYDOWN, VK_RIGHT, 0, 0},
        KeyCase{"Up", XK_Up, {}, WM_KEYDOWN, VK_UP, 0, 0},
        KeyCase{"Down", XK_Down, {}, WM_KEYDOWN, VK_DOWN, 0, 0},
        KeyCase{"PageUp", XK_Prior, {}, WM_KEYDOWN, VK_PRIOR, 0, 0},
        KeyCase{"PageDown", XK_Next, {}, WM_KEYDOWN, VK_NEXT, 0, 0},
        KeyCase{"Escape", XK_Escape, {}, WM_KEYDOWN, VK_ESCAPE, WM_CHAR, 0x1B},
        KeyCase{"LetterF", XK_f, {}, WM_KEYDOWN, 'F', WM_CHAR, u'f'},
        KeyCase{"ShiftM", XK_m, {XK_Shift_L}, WM_KEYDOWN, 'M', WM_CHAR, u'M'},
        KeyCase{"CtrlO", XK_o, {XK_Control_L}, WM_KEYDOWN, 'O', WM_CHAR, 0x0F},
        KeyCase{"AltSlash", XK_slash, {XK_Alt_L}, WM_SYSKEYDOWN, VK_OEM_2, WM_SYSCHAR, u'/'},
        KeyCase{"F10", XK_F10, {}, WM_SYSKEYDOWN, VK_F10, 0, 0},
        KeyCase{"F1", XK_F1, {}, WM_KEYDOWN, VK_F1, 0, 0}),
    [](const ::testing::TestParamInfo<KeyCase>& param) { return std::string(param.param.name); });

TEST_F(KeyboardInput, ModifierStateFollowsTheKeys) {
    input.key(XK_Control_L, true);
    input.key(XK_a, true);
    pumpTranslated([&] {
        return !receivedOf(WM_KEYDOWN).empty() && receivedOf(WM_KEYDOWN).back().wParam == 'A';
    });
    EXPECT_LT(GetKeyState(VK_CONTROL), 0);
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
    EXPECT_LT(GetAsyncKeyState(VK_CONTROL), 0);
    input.key(XK_a, false);
    input.key(XK_Control_L, false);
    pumpTranslated([&] {
        return !receivedOf(WM_KEYUP).empty() && receivedOf(WM_KEYUP).back().wParam == VK_CONTROL;
    });
    EXPECT_GE(GetKeyState(VK_CONTROL), 0);
    EXPECT_GE(GetAsyncKeyState(VK_CONTROL), 0);
}

TEST_F(KeyboardInput, KeysGoToTheFocusedChildAndNotToADisabledOne) {
    const HWND child = CreateWindowExW(0, u"KeyClass", u"", WS_CHILD | WS_VISIBLE, 0, 0, 20, 20,
                                       window, reinterpret_cast<HMENU>(1), nullptr, nullptr);
    EXPECT_EQ(SetFocus(child), window);
    EXPECT_EQ(GetFocus(), child);
    EXPECT_TRUE(wasReceived(window, WM_KILLFOCUS));
    EXPECT_TRUE(wasReceived(child, WM_SETFOCUS));
    input.tap(XK_space);
    pumpTranslated([&] { return !receivedOf(WM_KEYUP).empty(); });
    ASSERT_FALSE(receivedOf(WM_KEYDOWN).empty());
    EXPECT_EQ(receivedOf(WM_KEYDOWN)[0].window, child);

    EnableWindow(child, FALSE);
    EXPECT_EQ(GetFocus(), nullptr) << "a disabled window loses the focus";
    SetFocus(window);
    EnableWindow(window, FALSE);
    received().clear();
    input.tap(XK_space);
    pumpFor(200);
    EXPECT_TRUE(receivedOf(WM_KEYDOWN).empty());
    EnableWindow(window, TRUE);
}

} // namespace
