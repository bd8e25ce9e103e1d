// The video window's context menu: which items it offers in each player
// state, and that only a chosen item reaches the main window.
#include "res/ResourceIds.h"
#include "tests/support/ScratchFolder.h"
#include "tests/ui/VideoWindowFixture.h"

#include <X11/keysym.h>
#include <filesystem>
#include <map>

namespace {

enum class Situation { NothingLoaded, Playing, Paused, StoppedWithAFile, SingleFileListPlaying };

enum ItemState { Enabled, Greyed, Removed };

struct MenuCase {
    const char* name;
    Situation setup;
    BOOL fullScreen;
    std::map<UINT, ItemState> expected; // items not named are enabled
};

class ContextMenuItems : public VideoWindowTest, public ::testing::WithParamInterface<MenuCase> {
protected:
    void prepare(Situation setup) {
        PlayLogic& logic = *appGlobals.playLogic;
        switch (setup) {
        case Situation::NothingLoaded:
            return;
        case Situation::Playing:
            ASSERT_TRUE(play(clips::widePath(clips::kSixSeconds)));
            return;
        case Situation::Paused:
            ASSERT_TRUE(play(clips::widePath(clips::kSixSeconds)));
            logic.pause();
            ASSERT_TRUE(waitUntil([&] { return logic.player()->getState() == kStatePaused; }));
            return;
        case Situation::StoppedWithAFile:
            ASSERT_TRUE(play(clips::widePath(clips::kSixSeconds)));
            logic.stop();
            ASSERT_FALSE(logic.isPlaying());
            return;
        case Situation::SingleFileListPlaying:
            std::filesystem::copy_file(clips::path(clips::kSixSeconds), scratch.at("only.divx"));
            ASSERT_TRUE(play(scratch.wideAt("only.divx")));
            return;
        }
    }

    static ItemState stateOf(HMENU popup, UINT command) {
        const UINT state = GetMenuState(popup, command, MF_BYCOMMAND);
        if (state == static_cast<UINT>(-1))
            return Removed;
        return (state & MF_GRAYED) != 0 && (state & MF_DISABLED) != 0 ? Greyed : Enabled;
    }

    ScratchFolder scratch;
};

TEST_P(ContextMenuItems, OfferWhatCanBeDoneNow) {
    prepare(GetParam().setup);
    appGlobals.fullScreen = GetParam().fullScreen;
    const HMENU menu = LoadMenuW(appGlobals.hInstance, MAKEINTRESOURCEW(resid::kContextMenu));
    ASSERT_NE(menu, nullptr);
    const HMENU popup = PlayWnd::prepareContextMenu(menu);
    ASSERT_EQ(popup, GetSubMenu(menu, 0));
    for (UINT command : {resid::kOpen, resid::kPlay, resid::kPause, resid::kStop, resid::kPrevious,
                         resid::kNext, resid::kFullScreen, resid::kLeaveFullScreen, resid::kExit}) {
        const auto named = GetParam().expected.find(command);
        const ItemState expected = named != GetParam().expected.end() ? named->second : Enabled;
        EXPECT_EQ(stateOf(popup, command), expected) << "item " << command;
    }
    DestroyMenu(menu);
}

INSTANTIATE_TEST_SUITE_P(
    State, ContextMenuItems,
    ::testing::Values(MenuCase{"nothing_loaded",
                               Situation::NothingLoaded,
                               FALSE,
                               {{resid::kPlay, Greyed},
                                {resid::kPause, Greyed},
                                {resid::kStop, Greyed},
                                {resid::kPrevious, Greyed},
                                {resid::kNext, Greyed},
                                {resid::kLeaveFullScreen, Removed}}},
                      MenuCase{"nothing_loaded_full_screen",
                               Situation::NothingLoaded,
                               TRUE,
                               {{resid::kPlay, Greyed},
                                {resid::kPause, Greyed},
                                {resid::kStop, Greyed},
                                {resid::kPrevious, Greyed},
                                {resid::kNext, Greyed},
                                {resid::kFullScreen, Removed}}},
                      MenuCase{"playing",
                               Situation::Playing,
                               FALSE,
                               {{resid::kPlay, Greyed}, {resid::kLeaveFullScreen, Removed}}},
                      MenuCase{"paused",
                               Situation::Paused,
                               FALSE,
                               {{resid::kPause, Greyed}, {resid::kLeaveFullScreen, Removed}}},
                      MenuCase{"stopped_with_a_file",
                               Situation::StoppedWithAFile,
                               FALSE,
                               {{resid::kPause, Greyed},
                                {resid::kStop, Greyed},
                                {resid::kLeaveFullScreen, Removed}}},
                      MenuCase{"single_file_list",
                               Situation::SingleFileListPlaying,
                               FALSE,
                               {{resid::kPlay, Greyed},
                                {resid::kPrevious, Greyed},
                                {resid::kNext, Greyed},
                                {resid::kLeaveFullScreen, Removed}}}),
    [](const auto& test) { return std::string(test.param.name); });

struct ChoiceCase {
    const char* name;
    KeySym key;
    std::vector<WPARAM> posted;
};

class ContextMenuChoice : public VideoWindowTest,
                          public ::testing::WithParamInterface<ChoiceCase> {};

// The menu is tracked at the pointer; a key ends it.
TEST_P(ContextMenuChoice, ReachesTheMainWindowOnlyWhenAnItemIsChosen) {
    const RECT rect = screenRect(area);
    input.moveTo(rect.left + 100, rect.top + 100);
    bool menuSeen = false;
    ModalScript script({[&] {
                           menuSeen = openPopupMenuWindow() != nullptr &&
                                      isViewable(openPopupMenuWindow());
                           if (menuSeen)
                               input.tap(GetParam().key);
                           return menuSeen;
                       }},
                       [] {
                           if (HWND menu = openPopupMenuWindow())
                               PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
                       });
    playWnd->showContextMenu(
        LoadMenuW(appGlobals.hInstance, MAKEINTRESOURCEW(resid::kContextMenu)));
    EXPECT_TRUE(menuSeen);
    EXPECT_FALSE(script.timedOut());
    EXPECT_EQ(openPopupMenuWindow(), nullptr);
    waitUntil([] { return !postedCommands().empty(); }, 1);
    EXPECT_EQ(postedCommands(), GetParam().posted);
}

INSTANTIATE_TEST_SUITE_P(Key, ContextMenuChoice,
                         ::testing::Values(ChoiceCase{"escape", XK_Escape, {}},
                                           ChoiceCase{"exit_mnemonic", XK_x, {32774}}),
                         [](const auto& test) { return std::string(test.param.name); });

} // namespace
