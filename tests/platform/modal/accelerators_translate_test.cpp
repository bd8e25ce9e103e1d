/*
 * Checks TranslateAcceleratorW against a hidden window whose procedure records each WM_COMMAND in
 * a global list. Each test builds a two-entry table in SetUp, feeds hand-made MSG values, and
 * inspects both the return value and the recorded commands. The list is global because the window
 * procedure is a free function, and SetUp clears it.
 */
#include "platform/accelerators.h"
#include "platform/input.h"
#include "platform/messages.h"
#include "platform/window.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

struct Command {
    WPARAM wParam;
    LPARAM lParam;
};
std::vector<Command> received;

LRESULT recordCommands(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND)
        received.push_back({wParam, lParam});
    // Every message, commands included, still goes on to the default procedure.
    return DefWindowProcW(window, message, wParam, lParam);
}

// A hidden window that records the commands it is sent, and a small table.
class Translate : public testing::Test {
protected:
    void SetUp() override {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = recordCommands;
        windowClass.lpszClassName = u"AcceleratorTarget";
        RegisterClassExW(&windowClass);
        window = CreateWindowExW(0, u"AcceleratorTarget", u"", 0, 0, 0, 50, 50, nullptr, nullptr,
                                 nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        const ACCEL entries[] = {{FVIRTKEY, VK_SPACE, 32784}, {FVIRTKEY | FCONTROL, 'O', 32771}};
        table = CreateAcceleratorTableW(entries, 2);
        received.clear();
    }
    void TearDown() override {
        DestroyAcceleratorTable(table);
        DestroyWindow(window);
    }

    // hwnd is left null, so any command that arrives must have been sent to the window passed to
    // TranslateAcceleratorW.
    MSG key(UINT message, WPARAM wParam) { return MSG{nullptr, message, wParam, 0, 0, {0, 0}}; }

    HWND window = nullptr;
    HACCEL table = nullptr;
};

TEST_F(Translate, SendsTheCommandToTheGivenWindow) {
    MSG space = key(WM_KEYDOWN, VK_SPACE);
    EXPECT_TRUE(TranslateAcceleratorW(window, table, &space));
    ASSERT_EQ(received.size(), 1u);
    // The low word is the command. The high word of 1 marks it as coming from an accelerator, and
    // lParam stays 0.
    EXPECT_EQ(received[0].wParam, MAKEWPARAM(32784, 1));
    EXPECT_EQ(received[0].lParam, 0);
}

TEST_F(Translate, LeavesOtherMessagesAlone) {
    MSG up = key(WM_KEYUP, VK_SPACE);
    MSG plainO = key(WM_KEYDOWN, 'O'); // no Ctrl is held
    // WM_PAINT carries VK_SPACE in wParam, so the message type, not just the key, decides the
    // match.
    MSG paint = key(WM_PAINT, VK_SPACE);
    EXPECT_FALSE(TranslateAcceleratorW(window, table, &up));
    EXPECT_FALSE(TranslateAcceleratorW(window, table, &plainO));
    EXPECT_FALSE(TranslateAcceleratorW(window, table, &paint));
    EXPECT_TRUE(received.empty());
}

TEST_F(Translate, BadArgumentsTranslateNothing) {
    MSG space = key(WM_KEYDOWN, VK_SPACE);
    EXPECT_FALSE(TranslateAcceleratorW(nullptr, table, &space));
    EXPECT_FALSE(TranslateAcceleratorW(window, nullptr, &space));
    EXPECT_FALSE(TranslateAcceleratorW(window, table, nullptr));
    HACCEL gone = CreateAcceleratorTableW(nullptr, 0);
    // The handle from creating an empty table matches nothing.
    EXPECT_FALSE(TranslateAcceleratorW(window, gone, &space));
    EXPECT_TRUE(received.empty());
}

} // namespace
