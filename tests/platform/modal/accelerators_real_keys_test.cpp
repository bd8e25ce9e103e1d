// Real key presses through XTEST, the message loop and TranslateAcceleratorW
// together: the path every keyboard command of the program takes.
#include "platform/accelerators.h"
#include "tests/platform/WindowTestSupport.h"

#include <X11/keysym.h>

namespace {

// One real key tap: the key, the modifiers held down around it, and the command it should become.
struct KeyCase {
    const char* name;
    KeySym key;
    std::vector<KeySym> modifiers;
    WORD command;
};

// Gives gtest the case name to print in place of raw bytes when a case fails.
void PrintTo(const KeyCase& keyCase, std::ostream* out) {
    *out << keyCase.name;
}

// The '/' entry has FALT but no FVIRTKEY, so it fires on the character that Alt+/ produces, not on
// the key itself.
const ACCEL kTable[] = {
    {FVIRTKEY, VK_SPACE, 1}, {FVIRTKEY, VK_LEFT, 2},        {FVIRTKEY, VK_RIGHT, 3},
    {FVIRTKEY, VK_UP, 4},    {FVIRTKEY, VK_DOWN, 5},        {FVIRTKEY, VK_PRIOR, 6},
    {FVIRTKEY, VK_NEXT, 7},  {FVIRTKEY | FCONTROL, 'O', 8}, {FALT, '/', 9},
};

class RealKeys : public testing::TestWithParam<KeyCase> {
protected:
    void SetUp() override {
        registerRecordingClass(u"AcceleratorKeys");
        window = makeShownWindow(u"AcceleratorKeys", 300, 300);
        table = CreateAcceleratorTableW(kTable, static_cast<int>(std::size(kTable)));
        input.moveTo(350, 350); // keys go to the window under the pointer
        SetFocus(window);
        // Messages from creating and showing the window are dropped, so only those from the key
        // count.
        received().clear();
    }
    void TearDown() override {
        DestroyAcceleratorTable(table);
        DestroyWindow(window);
    }

    // Runs the program's loop shape until a command arrives or time runs out.
    std::vector<WORD> commandsAfter(const KeyCase& keyCase) {
        input.tap(keyCase.key, keyCase.modifiers);
        std::vector<WORD> commands;
        // The recorded list is cleared on each poll, so each WM_COMMAND is counted once, and its
        // low word holds the command.
        pumpUntilWith([&] {
            for (const Received& r : receivedOf(WM_COMMAND))
                commands.push_back(LOWORD(r.wParam));
            received().clear();
            return !commands.empty();
        });
        return commands;
    }

    // pumpUntil, with each message offered to the accelerators first.
    bool pumpUntilWith(const std::function<bool()>& done) {
        // Gives up after three seconds; done() is checked again at the end, so the result reflects
        // the final state.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        MSG message;
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                // When the queue is empty, pumps for 10 ms so that X events can arrive as
                // messages.
                pumpFor(10);
                continue;
            }
            // A true result means the accelerator consumed the message. Otherwise TranslateMessage
            // turns key-downs into WM_CHAR or WM_SYSCHAR, which character entries such as Alt+/
            // depend on.
            if (!TranslateAcceleratorW(window, table, &message)) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
        }
        return done();
    }

    HWND window = nullptr;
    HACCEL table = nullptr;
    FakeInput input;
};

TEST_P(RealKeys, BecomeTheirCommand) {
    // Exactly one command must come from one tap, with no repeats or extras.
    EXPECT_EQ(commandsAfter(GetParam()), std::vector<WORD>{GetParam().command});
}

INSTANTIATE_TEST_SUITE_P(
    Keys, RealKeys,
    testing::Values(KeyCase{"Space", XK_space, {}, 1}, KeyCase{"Left", XK_Left, {}, 2},
                    KeyCase{"Right", XK_Right, {}, 3}, KeyCase{"Up", XK_Up, {}, 4},
                    KeyCase{"Down", XK_Down, {}, 5}, KeyCase{"PageUp", XK_Prior, {}, 6},
                    KeyCase{"PageDown", XK_Next, {}, 7}, KeyCase{"CtrlO", XK_o, {XK_Control_L}, 8},
                    KeyCase{"AltSlash", XK_slash, {XK_Alt_L}, 9}),
    [](const auto& testCase) { return testCase.param.name; });

TEST_F(RealKeys, KeysWithoutAnEntryStayKeys) {
    input.tap(XK_o); // the entry for 'O' needs Ctrl
    bool typed = false, commanded = false;
    pumpUntilWith([&] {
        // Both flags latch, so a WM_COMMAND seen on any poll before the character arrives still
        // fails the test.
        typed = typed || !receivedOf(WM_CHAR).empty();
        commanded = commanded || !receivedOf(WM_COMMAND).empty();
        return typed;
    });
    EXPECT_TRUE(typed);
    EXPECT_FALSE(commanded);
}

} // namespace
