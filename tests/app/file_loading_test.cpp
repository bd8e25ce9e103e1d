// Files reach playback through one load: a refused file stops what played and
// shows the one error box; a drop of several files loads the first; the
// desktop's chooser hands over the path typed into it.
#include "app/FileOpening.h"
#include "platform/dragdrop.h"
#include "platform/modal/Modal.h"
#include "platform/text.h"
#include "res/ResourceIds.h"
#include "tests/app/ShellFixture.h"
#include "tests/platform/modal/dialog_modal_script.h"
#include "tests/support/ChooserDriver.h"

#include <X11/keysym.h>
#include <filesystem>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

void closeOpenBox() {
    if (HWND box = openMessageBoxWindow())
        PostMessageW(box, WM_CLOSE, 0, 0);
}

// What the error box looked like while it was open.
struct SeenBox {
    bool seen = false;
    std::u16string caption;
    bool ownerDisabled = false;
    bool stillPlaying = true;
};

class FileLoading : public ShellTest {
protected:
    // Loads path while a script looks at the box that may open and closes
    // it with the Return key.
    bool loadAnsweringTheBox(const std::u16string& path, SeenBox* box) {
        ModalScript script({[&] {
                               const HWND window = openMessageBoxWindow();
                               if (window == nullptr || !isViewable(window))
                                   return false;
                               box->seen = true;
                               box->caption.resize(64);
                               box->caption.resize(static_cast<std::size_t>(
                                   GetWindowTextW(window, box->caption.data(), 64)));
                               box->ownerDisabled = !IsWindowEnabled(mainWindow());
                               box->stillPlaying = logic().isPlaying();
                               input.tap(XK_Return);
                               return true;
                           }},
                           closeOpenBox);
        const bool loaded = loadFile(path);
        EXPECT_FALSE(script.timedOut());
        return loaded;
    }

    // Runs the test's drag source against the main window; its exit status.
    int dropFiles(const std::vector<std::string>& paths) {
        std::string source = XDND_DRAG_SOURCE;
        std::string target = std::to_string(xidFromHwnd(appGlobals.mainWindow));
        std::vector<std::string> arguments{source, target};
        arguments.insert(arguments.end(), paths.begin(), paths.end());
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        if (posix_spawn(&pid, source.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
            return -1;
        int status = 0;
        if (!pumpUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; })) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    FakeInput input;
};

TEST_F(FileLoading, RefusedFileStopsThePlayingOneAndShowsTheErrorBox) {
    const std::u16string clip = clipCopy(clips::kSixSeconds, "six.divx");
    ASSERT_TRUE(loadFile(clip));
    ASSERT_TRUE(pumpUntil(playing));
    media.writeFile("notes.txt", "not a clip");
    media.writeFile("other.divx.txt", "not a clip");
    struct Case {
        const char* name;
        std::string file;
    };
    for (const Case& c : {Case{"other extension", "notes.txt"},
                          Case{"divx not in the last extension", "other.divx.txt"}}) {
        SCOPED_TRACE(c.name);
        SeenBox box;
        EXPECT_FALSE(loadAnsweringTheBox(media.wideAt(c.file), &box));
        EXPECT_TRUE(box.seen);
        EXPECT_EQ(box.caption, u"Quorvid");
        EXPECT_TRUE(box.ownerDisabled) << "the box is the main window's";
        EXPECT_FALSE(box.stillPlaying);
        EXPECT_FALSE(logic().isPlaying());
        EXPECT_TRUE(IsWindowEnabled(mainWindow()));
        // The play list of the file before stays.
        EXPECT_EQ(logic().playList().count(), 1);
    }
}

TEST_F(FileLoading, SupportedFileLoadsWithoutABox) {
    const std::u16string clip = clipCopy(clips::kTwoSeconds, "two.divx");
    clipCopy(clips::kTwoSeconds, "three.DivX");
    SeenBox box;
    EXPECT_TRUE(loadAnsweringTheBox(clip, &box));
    EXPECT_FALSE(box.seen);
    EXPECT_TRUE(pumpUntil(playing));
    EXPECT_EQ(logic().currentPath(), clip);
    EXPECT_EQ(logic().playList().count(), 2);
    EXPECT_EQ(logic().playList().pathAt(logic().playList().currentIndex()), clip);
}

TEST_F(FileLoading, DropOfThreeFilesLoadsOnlyTheFirst) {
    clipCopy(clips::kTwoSeconds, "a.divx");
    clipCopy(clips::kTwoSeconds, "b.divx");
    const std::u16string first = clipCopy(clips::kSixSeconds, "c.divx");
    EXPECT_EQ(dropFiles({media.at("c.divx"), media.at("a.divx"), media.at("b.divx")}), 0);
    ASSERT_TRUE(pumpUntil([&] { return playing() && logic().currentPath() == first; }))
        << toUtf8(logic().currentPath());
    EXPECT_EQ(logic().playList().count(), 3);
    EXPECT_EQ(logic().playList().pathAt(logic().playList().currentIndex()), first);
}

// Longer than the 259 characters a Windows path buffer holds: a cut path
// would name another file, or none.
std::string longFolder() {
    return std::string(100, 'd') + "/" + std::string(100, 'e') + "/" + std::string(100, 'f');
}

TEST_F(FileLoading, DroppedLongPathLoadsWhole) {
    media.makeFolder(longFolder());
    const std::string name = longFolder() + "/clip.divx";
    const std::u16string path = clipCopy(clips::kTwoSeconds, name);
    ASSERT_GT(path.size(), 300u);
    bool boxSeen = false;
    ModalScript closeAnyBox({[&] {
                                const HWND box = openMessageBoxWindow();
                                if (box == nullptr)
                                    return false;
                                boxSeen = true;
                                PostMessageW(box, WM_CLOSE, 0, 0);
                                return true;
                            }},
                            [] {});
    EXPECT_EQ(dropFiles({media.at(name)}), 0);
    EXPECT_TRUE(pumpUntil([&] { return playing() && logic().currentPath() == path; }))
        << toUtf8(logic().currentPath());
    EXPECT_FALSE(boxSeen);
}

ChooserDriver* chooserDriver = nullptr;

void driveChooser(HWND, UINT, UINT_PTR, DWORD) {
    if (chooserDriver != nullptr)
        chooserDriver->tick();
}

TEST_F(FileLoading, ChooserOpensTheTypedLongPath) {
    if (access("/usr/bin/zenity", X_OK) != 0)
        GTEST_SKIP() << "zenity is not installed";
    // Keeps the chooser from looking for a session bus that tests lack.
    setenv("GSETTINGS_BACKEND", "memory", 1);
    setenv("NO_AT_BRIDGE", "1", 1);
    // Lower case only, and longer than a Windows path buffer.
    const std::string top = "/tmp/quorvid-open-" + std::to_string(getpid());
    const std::string folder = top + "/" + longFolder();
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(clips::path(clips::kTwoSeconds), folder + "/clip.divx");
    std::vector<KeySym> keys = keysOf(folder + "/clip.divx");
    keys.push_back(XK_Return);
    ChooserDriver driver(keys);
    chooserDriver = &driver;
    const UINT_PTR timer = SetTimer(nullptr, 0, 100, driveChooser);
    command(resid::kOpen);
    KillTimer(nullptr, timer);
    chooserDriver = nullptr;
    EXPECT_TRUE(pumpUntil(playing));
    EXPECT_EQ(toUtf8(logic().currentPath()), folder + "/clip.divx");
    std::filesystem::remove_all(top);
}

} // namespace
