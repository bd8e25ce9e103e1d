/*
 * Checks accelerator matching and loading. matchAccelerator takes an ACCEL array, a message, its
 * wParam and the held modifiers, and returns the command of the first entry that matches, or −1.
 * Entries with FVIRTKEY match key-down messages and need an exact modifier match; entries without
 * it match character messages. The table tests register a resource, load it as an HACCEL, copy it
 * back, and check the handling of missing, bad and destroyed tables.
 */
#include "platform/accelerators.h"
#include "platform/input.h"
#include "platform/messages.h"
#include "platform/resources.h"

#include <gtest/gtest.h>
#include <iterator>

namespace {

// The running program's own module, where registered resources are looked up.
const HMODULE program = GetModuleHandleW(nullptr);

// The player's table 109.
const std::vector<ACCEL> playerTable = {
    {FVIRTKEY | FNOINVERT, 'F', 32778},
    {FVIRTKEY | FNOINVERT | FCONTROL, 'O', 32771},
    {FVIRTKEY | FNOINVERT, VK_LEFT, 32817},
    {FVIRTKEY | FNOINVERT, VK_RIGHT, 32810},
    {FVIRTKEY | FNOINVERT, 'M', 32806},
    {FVIRTKEY | FNOINVERT, VK_NEXT, 32816},
    {FVIRTKEY | FNOINVERT, VK_SPACE, 32784},
    {FVIRTKEY | FNOINVERT, VK_PRIOR, 32815},
    {FVIRTKEY | FNOINVERT, VK_DOWN, 32821},
    {FVIRTKEY | FNOINVERT, VK_UP, 32820},
    {FNOINVERT | FALT, '/', 104},
    {FNOINVERT | FALT, '?', 104},
    {FVIRTKEY | FNOINVERT, VK_ESCAPE, 32780},
};

// Field order is ctrl, alt, shift, as the named constants show.
constexpr KeyModifiers none{};
constexpr KeyModifiers ctrl{true, false, false};
constexpr KeyModifiers alt{false, true, false};
constexpr KeyModifiers shift{false, false, true};
constexpr KeyModifiers ctrlShift{true, false, true};

struct KeyCase {
    const char* what;
    UINT message;
    WPARAM wParam;
    KeyModifiers held;
    int command;
};

// Each parameter is one message with its held modifiers and the expected command, or −1 for no
// match.
class PlayerAccelerators : public testing::TestWithParam<KeyCase> {};

TEST_P(PlayerAccelerators, MatchOnlyTheirKeyAndModifiers) {
    const KeyCase& c = GetParam();
    EXPECT_EQ(matchAccelerator(playerTable.data(), static_cast<int>(playerTable.size()), c.message,
                               c.wParam, c.held),
              c.command);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, PlayerAccelerators,
    testing::Values(KeyCase{"space", WM_KEYDOWN, VK_SPACE, none, 32784},
                    KeyCase{"left", WM_KEYDOWN, VK_LEFT, none, 32817},
                    KeyCase{"right", WM_KEYDOWN, VK_RIGHT, none, 32810},
                    KeyCase{"up", WM_KEYDOWN, VK_UP, none, 32820},
                    KeyCase{"down", WM_KEYDOWN, VK_DOWN, none, 32821},
                    KeyCase{"page_up", WM_KEYDOWN, VK_PRIOR, none, 32815},
                    KeyCase{"page_down", WM_KEYDOWN, VK_NEXT, none, 32816},
                    KeyCase{"escape", WM_KEYDOWN, VK_ESCAPE, none, 32780},
                    KeyCase{"ctrl_o", WM_KEYDOWN, 'O', ctrl, 32771},
                    KeyCase{"alt_slash_character", WM_SYSCHAR, '/', alt, 104},
                    KeyCase{"alt_question_character", WM_SYSCHAR, '?', alt, 104},
                    KeyCase{"o_without_ctrl", WM_KEYDOWN, 'O', none, -1},
                    KeyCase{"ctrl_shift_o", WM_KEYDOWN, 'O', ctrlShift, -1},
                    KeyCase{"ctrl_alt_o", WM_SYSKEYDOWN, 'O', KeyModifiers{true, true, false}, -1},
                    KeyCase{"ctrl_space", WM_KEYDOWN, VK_SPACE, ctrl, -1},
                    KeyCase{"shift_left", WM_KEYDOWN, VK_LEFT, shift, -1},
                    KeyCase{"alt_f", WM_SYSKEYDOWN, 'F', alt, -1},
                    KeyCase{"slash_without_alt", WM_CHAR, '/', none, -1},
                    KeyCase{"slash_key_not_a_character", WM_SYSKEYDOWN, VK_OEM_2, alt, -1},
                    KeyCase{"space_released", WM_KEYUP, VK_SPACE, none, -1},
                    KeyCase{"space_as_character", WM_CHAR, ' ', none, -1},
                    KeyCase{"letter_f_as_character", WM_CHAR, 'F', shift, -1},
                    KeyCase{"unlisted_key", WM_KEYDOWN, VK_HOME, none, -1}),
    [](const auto& param) { return std::string(param.param.what); });

TEST(AcceleratorMatch, CharacterEntryIgnoresShiftAndFirstEntryWins) {
    const ACCEL table[] = {{0, 'q', 1}, {FVIRTKEY, 'Q', 2}, {0, 'q', 3}};
    // Shift does not block a character entry, and entry 1 wins over the identical entry 3.
    EXPECT_EQ(matchAccelerator(table, 3, WM_CHAR, 'q', shift), 1);
    // The character entry has no FALT, so a WM_SYSCHAR with Alt held misses.
    EXPECT_EQ(matchAccelerator(table, 3, WM_SYSCHAR, 'q', alt), -1);
    EXPECT_EQ(matchAccelerator(table, 3, WM_KEYDOWN, 'Q', none), 2);
    EXPECT_EQ(matchAccelerator(nullptr, 3, WM_CHAR, 'q', none), -1);
    EXPECT_EQ(matchAccelerator(table, 0, WM_CHAR, 'q', none), -1);
}

TEST(AcceleratorTable, LoadsFromItsResource) {
    ASSERT_TRUE(registerAcceleratorTable(MAKEINTRESOURCEW(109), playerTable));
    HRSRC resource = FindResourceW(program, MAKEINTRESOURCEW(109), RT_ACCELERATOR);
    ASSERT_NE(resource, nullptr);
    // The registered resource holds all 13 entries in order; the last one is Escape.
    EXPECT_EQ(SizeofResource(program, resource), 13 * sizeof(ACCEL));
    auto raw = static_cast<const ACCEL*>(LockResource(LoadResource(program, resource)));
    EXPECT_EQ(raw[12].key, VK_ESCAPE);

    HACCEL table = LoadAcceleratorsW(program, MAKEINTRESOURCEW(109));
    ASSERT_NE(table, nullptr);
    ACCEL copy[20];
    // With a null buffer, copying reports the entry count; with room for 2, it copies only 2.
    ASSERT_EQ(CopyAcceleratorTableW(table, nullptr, 0), 13);
    ASSERT_EQ(CopyAcceleratorTableW(table, copy, 20), 13);
    EXPECT_EQ(copy[1].cmd, 32771);
    EXPECT_EQ(copy[10].fVirt, FNOINVERT | FALT);
    EXPECT_EQ(CopyAcceleratorTableW(table, copy, 2), 2);
    EXPECT_TRUE(DestroyAcceleratorTable(table));
    // Destroying a table a second time fails, and copying from a destroyed handle gives 0.
    EXPECT_FALSE(DestroyAcceleratorTable(table));
    EXPECT_EQ(CopyAcceleratorTableW(table, copy, 20), 0);
}

TEST(AcceleratorTable, MissingOrBadInputGivesNull) {
    static const char bytes[] = "abcdefgh";
    // The raw bytes are not a usable table, so loading them must give null.
    ASSERT_TRUE(registerResource(RT_ACCELERATOR, u"RAW", bytes, sizeof bytes));
    EXPECT_EQ(LoadAcceleratorsW(program, u"RAW"), nullptr);
    // Resource 110 was never registered.
    EXPECT_EQ(LoadAcceleratorsW(program, MAKEINTRESOURCEW(110)), nullptr);
    EXPECT_EQ(CreateAcceleratorTableW(nullptr, 3), nullptr);
    EXPECT_EQ(CreateAcceleratorTableW(playerTable.data(), 0), nullptr);
    // An empty table is refused at registration.
    EXPECT_FALSE(registerAcceleratorTable(u"EMPTY", {}));
    EXPECT_FALSE(DestroyAcceleratorTable(nullptr));
}

} // namespace
