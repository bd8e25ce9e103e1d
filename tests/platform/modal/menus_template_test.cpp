#include "platform/menus.h"
#include "platform/modal/Modal.h"
#include "platform/resources.h"

#include <gtest/gtest.h>

namespace {

constexpr UINT kNoItem = 0xFFFFFFFF;
const HMODULE program = GetModuleHandleW(nullptr);

// The player's context menu, with a nested popup added to reach depth two.
MenuTemplate contextMenu() {
    MenuItemTemplate popup = menuPopup(
        u"Popup",
        {menuItem(u"Open\tCtrl+O", 32771), menuSeparator(), menuItem(u"Play", 32784),
         menuItem(u"Pause\tSpace", 32785), menuItem(u"Stop", 32786),
         menuItem(u"Previous\tPageUp", 32815), menuItem(u"Next\tPageDown", 32816), menuSeparator(),
         menuItem(u"Full Screen\tF", 32778), menuItem(u"Leave Full Screen\tESC", 32780),
         menuSeparator(), menuItem(u"E&xit", 32774),
         menuPopup(u"More", {menuItem(u"Deep", 4001, MF_GRAYED)})});
    return MenuTemplate{{popup}};
}

class LoadedMenu : public testing::Test {
protected:
    static void SetUpTestSuite() { registerMenuTemplate(MAKEINTRESOURCEW(131), contextMenu()); }
    void SetUp() override {
        menu = LoadMenuW(program, MAKEINTRESOURCEW(131));
        ASSERT_NE(menu, nullptr);
        popup = GetSubMenu(menu, 0);
        ASSERT_NE(popup, nullptr);
    }
    void TearDown() override { DestroyMenu(menu); }

    std::u16string text(UINT item, UINT flags) {
        WCHAR buffer[64];
        int length = GetMenuStringW(menu, item, buffer, 64, flags);
        return std::u16string(buffer, static_cast<size_t>(length));
    }

    HMENU menu = nullptr;
    HMENU popup = nullptr;
};

TEST_F(LoadedMenu, HasTheTemplatesItemsInOrder) {
    EXPECT_EQ(GetMenuItemCount(menu), 1);
    EXPECT_EQ(GetMenuItemID(menu, 0), kNoItem); // a popup has no command
    ASSERT_EQ(GetMenuItemCount(popup), 13);
    const UINT ids[] = {32771, 0,     32784, 32785, 32786, 32815,  32816,
                        0,     32778, 32780, 0,     32774, kNoItem};
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(GetMenuItemID(popup, i), ids[i]) << "position " << i;
    EXPECT_EQ(GetMenuState(popup, 1, MF_BYPOSITION), MF_SEPARATOR);
    EXPECT_EQ(GetMenuItemID(popup, 13), kNoItem);
    EXPECT_EQ(GetSubMenu(popup, 0), nullptr);
}

TEST_F(LoadedMenu, KeepsMnemonicsAndTabsInTheText) {
    EXPECT_EQ(text(32774, MF_BYCOMMAND), u"E&xit");
    EXPECT_EQ(text(32771, MF_BYCOMMAND), u"Open\tCtrl+O");
    EXPECT_EQ(text(0, MF_BYPOSITION), u"Popup");
    EXPECT_EQ(GetMenuStringW(menu, 32771, nullptr, 0, MF_BYCOMMAND), 11);
    WCHAR small[5];
    EXPECT_EQ(GetMenuStringW(menu, 32771, small, 5, MF_BYCOMMAND), 4);
    EXPECT_EQ(std::u16string(small), u"Open");
    EXPECT_EQ(GetMenuStringW(menu, 1, small, 5, MF_BYCOMMAND), 0);
}

TEST_F(LoadedMenu, StateOfAPopupCountsItsItems) {
    EXPECT_EQ(GetMenuState(menu, 0, MF_BYPOSITION), (13u << 8) | MF_POPUP);
    EXPECT_EQ(GetMenuState(menu, 4001, MF_BYCOMMAND), MF_GRAYED); // found two levels down
    EXPECT_EQ(GetMenuState(menu, 12345, MF_BYCOMMAND), kNoItem);
}

TEST_F(LoadedMenu, EnablingReturnsThePreviousState) {
    EXPECT_EQ(EnableMenuItem(popup, 32784, MF_BYCOMMAND | MF_DISABLED | MF_GRAYED), 0);
    EXPECT_EQ(GetMenuState(popup, 32784, MF_BYCOMMAND), MF_DISABLED | MF_GRAYED);
    EXPECT_EQ(EnableMenuItem(popup, 32784, MF_BYCOMMAND | MF_ENABLED),
              static_cast<BOOL>(MF_DISABLED | MF_GRAYED));
    EXPECT_EQ(GetMenuState(popup, 32784, MF_BYCOMMAND), MF_ENABLED);
    EXPECT_EQ(EnableMenuItem(popup, 3, MF_BYPOSITION | MF_GRAYED), 0);
    EXPECT_EQ(GetMenuState(popup, 32785, MF_BYCOMMAND), MF_GRAYED);
    EXPECT_EQ(EnableMenuItem(popup, 12345, MF_BYCOMMAND | MF_GRAYED), -1);
    EXPECT_EQ(EnableMenuItem(popup, 99, MF_BYPOSITION | MF_GRAYED), -1);
}

TEST_F(LoadedMenu, RemovesByCommandAndByPosition) {
    ASSERT_TRUE(RemoveMenu(popup, 32780, MF_BYCOMMAND));
    EXPECT_EQ(GetMenuItemCount(popup), 12);
    EXPECT_EQ(GetMenuItemID(popup, 9), 0u); // the separator moved up
    EXPECT_FALSE(RemoveMenu(popup, 32780, MF_BYCOMMAND));

    ASSERT_TRUE(RemoveMenu(menu, 32771, MF_BYCOMMAND)); // searched inside the popup
    EXPECT_EQ(GetMenuItemID(popup, 0), 0u);

    ASSERT_TRUE(RemoveMenu(popup, 0, MF_BYPOSITION));
    EXPECT_EQ(GetMenuItemID(popup, 0), 32784u);
    EXPECT_FALSE(RemoveMenu(popup, 50, MF_BYPOSITION));
    EXPECT_EQ(GetMenuItemCount(popup), 10);
}

TEST_F(LoadedMenu, DestroyingFreesNestedPopupsOnce) {
    HMENU nested = GetSubMenu(popup, 12);
    ASSERT_TRUE(IsMenu(nested));
    ASSERT_TRUE(DestroyMenu(menu));
    EXPECT_FALSE(IsMenu(menu));
    EXPECT_FALSE(IsMenu(popup));
    EXPECT_FALSE(IsMenu(nested));
    EXPECT_FALSE(DestroyMenu(menu));
    EXPECT_EQ(GetMenuItemCount(popup), -1);
    EXPECT_EQ(EnableMenuItem(popup, 32784, MF_GRAYED), -1);
    menu = nullptr;
}

TEST_F(LoadedMenu, RemovedPopupOutlivesItsMenu) {
    HMENU nested = GetSubMenu(popup, 12);
    ASSERT_TRUE(RemoveMenu(popup, 12, MF_BYPOSITION));
    ASSERT_TRUE(DestroyMenu(menu));
    menu = nullptr;
    EXPECT_TRUE(IsMenu(nested));
    EXPECT_EQ(GetMenuItemID(nested, 0), 4001u);
    EXPECT_TRUE(DestroyMenu(nested));
}

TEST_F(LoadedMenu, PopupDestroyedFirstIsNotFreedAgain) {
    ASSERT_TRUE(DestroyMenu(popup));
    EXPECT_TRUE(DestroyMenu(menu));
    menu = nullptr;
}

TEST(MenuLoading, MissingOrForeignResourceGivesNull) {
    static const char bytes[] = "menu bytes";
    ASSERT_TRUE(registerResource(RT_MENU, MAKEINTRESOURCEW(700), bytes, sizeof bytes));
    EXPECT_EQ(LoadMenuW(program, MAKEINTRESOURCEW(700)), nullptr);
    EXPECT_EQ(LoadMenuW(program, MAKEINTRESOURCEW(701)), nullptr);
    EXPECT_EQ(GetSubMenu(nullptr, 0), nullptr);
    EXPECT_EQ(GetMenuItemCount(nullptr), -1);
    EXPECT_FALSE(DestroyMenu(nullptr));
}

TEST(BuiltMenu, AppendsItemsAndRefusesCycles) {
    HMENU top = CreateMenu();
    HMENU sub = CreatePopupMenu();
    ASSERT_TRUE(AppendMenuW(sub, MF_STRING, 10, u"Ten"));
    ASSERT_TRUE(AppendMenuW(sub, MF_SEPARATOR, 0, nullptr));
    ASSERT_TRUE(AppendMenuW(top, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), u"Sub"));
    EXPECT_FALSE(AppendMenuW(sub, MF_POPUP, reinterpret_cast<UINT_PTR>(top), u"Loop"));
    EXPECT_FALSE(AppendMenuW(top, MF_POPUP, 0x999, u"Unknown"));
    EXPECT_EQ(GetSubMenu(top, 0), sub);
    EXPECT_EQ(GetMenuState(sub, 1, MF_BYPOSITION), MF_SEPARATOR);
    EXPECT_EQ(GetMenuState(top, 1, MF_BYPOSITION), kNoItem);
    EXPECT_TRUE(DestroyMenu(top));
    EXPECT_FALSE(IsMenu(sub));
}

struct Split {
    std::u16string text;
    std::u16string label;
    std::u16string shortcut;
    int mnemonic;
};

TEST(MenuText, SplitsLabelShortcutAndMnemonic) {
    const Split cases[] = {{u"E&xit", u"Exit", u"", 1},
                           {u"Pause\tSpace", u"Pause", u"Space", -1},
                           {u"A&&B", u"A&B", u"", -1},
                           {u"&Open\tCtrl+O", u"Open", u"Ctrl+O", 0},
                           {u"Trailing&", u"Trailing&", u"", -1}};
    for (const Split& c : cases) {
        MenuItemView view = splitMenuText(c.text);
        EXPECT_EQ(view.label, c.label);
        EXPECT_EQ(view.shortcut, c.shortcut);
        EXPECT_EQ(view.mnemonicIndex, c.mnemonic);
    }
}

TEST_F(LoadedMenu, ViewFindsTheMnemonicOfChoosableItemsOnly) {
    auto items = menuItems(popup);
    ASSERT_TRUE(items.has_value());
    EXPECT_EQ(findMnemonic(*items, u'X'), 11);
    EXPECT_EQ((*items)[12].popup, GetSubMenu(popup, 12));
    EXPECT_FALSE(isChoosable((*items)[1]));
    EnableMenuItem(popup, 32774, MF_GRAYED);
    EXPECT_EQ(findMnemonic(*menuItems(popup), u'x'), -1);
    EXPECT_FALSE(menuItems(nullptr).has_value());
}

} // namespace
