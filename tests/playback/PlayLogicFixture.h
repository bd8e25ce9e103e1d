// The shell with a scratch folder of clips, for the play logic's tests.
#pragma once

#include "app/FileOpening.h"
#include "tests/support/Clips.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/ShellFixture.h"

#include <filesystem>
#include <initializer_list>
#include <string>

class PlayLogicFixture : public ShellFixture {
protected:
    // Copies the clip into the scratch folder under each name.
    void fillFolder(const std::string& clip, std::initializer_list<std::string> names) {
        for (const std::string& name : names)
            std::filesystem::copy_file(clips::path(clip), folder.at(name));
    }

    std::u16string pathOf(const std::string& name) const { return folder.wideAt(name); }

    bool playing() { return state() == kStatePlaying; }
    bool playingPastStart() { return playing() && logic().player()->getTime() > 0; }

    // Loads the file as the shell does and waits until it plays.
    bool load(const std::u16string& path) {
        return loadFile(path) && pumpUntil([&] { return playing(); });
    }

    bool loadAndRun(const std::u16string& path) {
        return loadFile(path) && pumpUntil([&] { return playingPastStart(); });
    }

    std::u16string current() { return logic().currentFileName(); }

    void command(WORD id) { SendMessageW(appGlobals.mainWindow, WM_COMMAND, id, 0); }

    ScratchFolder folder;
};
