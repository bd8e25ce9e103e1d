// The shell with a scratch folder of clips, for the play logic's tests.
#pragma once

#include "app/FileOpening.h"
#include "platform/window_state.h"
#include "res/ResourceIds.h"
#include "tests/support/Clips.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/ShellFixture.h"
#include "ui/PlayWnd.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <filesystem>
#include <initializer_list>
#include <string>

// X11's macro; the tests name PlayerKind::None.
#undef None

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

    // Whether the video surface on screen holds a picture: more than a tenth
    // of its pixels are not black. Read back through a connection of its own.
    static bool surfaceShowsPicture() {
        RECT rect{};
        if (!GetWindowRect(appGlobals.playWnd->surfaceWindow(), &rect) ||
            rect.right - rect.left < 8)
            return false;
        Display* display = XOpenDisplay(nullptr);
        XImage* image =
            XGetImage(display, DefaultRootWindow(display), rect.left, rect.top,
                      static_cast<unsigned>(rect.right - rect.left),
                      static_cast<unsigned>(rect.bottom - rect.top), AllPlanes, ZPixmap);
        long lit = 0;
        for (int y = 0; image != nullptr && y < image->height; y += 4)
            for (int x = 0; x < image->width; x += 4)
                lit += (XGetPixel(image, x, y) & 0xFFFFFF) != 0;
        const long sampled =
            image != nullptr ? (image->width / 4 + 1) * (image->height / 4 + 1) : 1;
        if (image != nullptr)
            XDestroyImage(image);
        XCloseDisplay(display);
        return lit * 10 > sampled;
    }

    void command(WORD id) { SendMessageW(appGlobals.mainWindow, WM_COMMAND, id, 0); }

    ScratchFolder folder;
};
