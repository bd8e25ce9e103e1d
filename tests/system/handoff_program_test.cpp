// Starts of the built program while another instance runs, without a window
// manager: which start hands its file over and which opens a window of its
// own, what the running instance makes of what it is handed, and the
// instance key in the states a crash, another client or a stopped instance
// leave it in.
#include "platform/messages.h"
#include "platform/text.h"
#include "platform/types.h"
#include "tests/system/HandOffFixture.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <set>

namespace handoff {
namespace {

// The windows mapped on the screen (children of the root) while it watches.
class MapWatch {
public:
    MapWatch() : display_(XOpenDisplay(nullptr)) {
        XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
        XSync(display_, False);
    }
    ~MapWatch() { XCloseDisplay(display_); }
    MapWatch(const MapWatch&) = delete;
    MapWatch& operator=(const MapWatch&) = delete;

    std::vector<Window> mapped() {
        XSync(display_, False);
        XEvent event;
        while (XPending(display_) > 0) {
            XNextEvent(display_, &event);
            if (event.type == MapNotify && event.xmap.event == DefaultRootWindow(display_))
                mapped_.push_back(event.xmap.window);
        }
        return mapped_;
    }

private:
    Display* display_;
    std::vector<Window> mapped_;
};

HWND hwndOf(Window window) {
    return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(window));
}

std::string copyClip(const ScratchFolder& files, const std::string& folder,
                     const std::string& name) {
    files.makeFolder(folder);
    const std::string path = files.at(folder + "/" + name);
    std::filesystem::copy_file(clips::path(clips::kSixSeconds), path);
    return path;
}

// A clip whose full path is longer than the 259 characters a path may have
// on other systems.
std::string clipAtLongPath(const ScratchFolder& files) {
    std::string folder;
    for (char letter : std::string("abcdef"))
        folder += (folder.empty() ? "" : "/") + std::string(50, letter);
    const std::string path = copyClip(files, folder, "long-path.divx");
    EXPECT_GT(path.size(), 259u);
    return path;
}

struct HandedClip {
    const char* label;
    std::string (*path)(const ScratchFolder& files);
    std::string fileName;
};

class HandsItsClipOver : public HandOffTest, public testing::WithParamInterface<HandedClip> {};

TEST_P(HandsItsClipOver, RunningInstancePlaysItAndNoWindowOpens) {
    ASSERT_NO_FATAL_FAILURE(startRunning());
    const std::string path = GetParam().path(files);
    MapWatch maps;
    expectHandedOver(path, GetParam().fileName);
    EXPECT_EQ(maps.mapped(), std::vector<Window>{});
    EXPECT_EQ(running->mainWindow(), runningWindow);
    EXPECT_EQ(publishedHandle(), runningWindow);
}

INSTANTIATE_TEST_SUITE_P(
    Clips, HandsItsClipOver,
    testing::Values(HandedClip{"Plain",
                               [](const ScratchFolder&) { return clips::path(clips::kSixSeconds); },
                               clips::kSixSeconds},
                    HandedClip{"NonAsciiName",
                               [](const ScratchFolder&) { return clips::path(clips::kNonAscii); },
                               clips::kNonAscii},
                    HandedClip{"LongPath", clipAtLongPath, "long-path.divx"}),
    [](const auto& test) { return std::string(test.param.label); });

// The launcher's busy feedback stops when the start hands over, though it
// shows no window.
TEST_F(HandOffTest, AHandingStartEndsItsLaunch) {
    ASSERT_NO_FATAL_FAILURE(startRunning());
    RootListener launcher;
    later = start({clips::path(clips::kSixSeconds)}, {"DESKTOP_STARTUP_ID=handing start_TIME7"});
    EXPECT_EQ(later->waitForExit(), std::optional<int>(0)) << later->errorOutput();
    const std::string ended = R"(remove: ID="handing start_TIME7")";
    EXPECT_TRUE(launcher.waitFor(
        [&] {
            const auto& seen = launcher.startupMessages();
            return std::find(seen.begin(), seen.end(), ended) != seen.end();
        },
        10s));
}

struct OwnStart {
    const char* label;
    std::vector<std::string> (*arguments)(const ScratchFolder& files);
};

class OpensASecondWindow : public HandOffTest, public testing::WithParamInterface<OwnStart> {};

// Only a start with a file it can read looks for another instance.
TEST_P(OpensASecondWindow, RunningInstanceKeepsItsClip) {
    ASSERT_NO_FATAL_FAILURE(startRunning());
    MapWatch maps;
    later = start(GetParam().arguments(files));
    const Window second = later->waitForMainWindow();
    ASSERT_NE(second, kNoWindow) << later->errorOutput();
    EXPECT_NE(maps.mapped(), std::vector<Window>{});
    EXPECT_NE(second, runningWindow);
    EXPECT_TRUE(later->running());
    EXPECT_EQ(running->title(runningWindow), playingTitle(clips::kTenSeconds));
}

INSTANTIATE_TEST_SUITE_P(Starts, OpensASecondWindow,
                         testing::Values(OwnStart{"WithoutArgument",
                                                  [](const ScratchFolder&) {
                                                      return std::vector<std::string>{};
                                                  }},
                                         OwnStart{"MissingFile",
                                                  [](const ScratchFolder& files) {
                                                      return std::vector{files.at("missing.divx")};
                                                  }},
                                         OwnStart{"Folder",
                                                  [](const ScratchFolder& files) {
                                                      files.makeFolder("folder.divx");
                                                      return std::vector{files.at("folder.divx")};
                                                  }}),
                         [](const auto& test) { return std::string(test.param.label); });

// What the instance key may name besides a live instance.
class NamesNoLiveInstance : public HandOffTest {
protected:
    void endRunning() {
        ASSERT_NO_FATAL_FAILURE(startRunning());
        running->requestClose(runningWindow);
        ASSERT_EQ(running->waitForExit(), std::optional<int>(0)) << running->errorOutput();
        ASSERT_EQ(publishedHandle(), runningWindow);
    }

    void nameAnotherClientsWindow() {
        const Window other =
            XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 50, 50, 0, 0, 0);
        XMapWindow(display, other);
        XSync(display, False);
        const auto handle = static_cast<DWORD>(other);
        writeValue(u"MainFrame_Handle", REG_DWORD, &handle, sizeof handle);
    }

    void stopRunning() {
        ASSERT_NO_FATAL_FAILURE(startRunning());
        ASSERT_EQ(kill(running->pid(), SIGSTOP), 0);
    }
};

TEST_F(NamesNoLiveInstance, HandleOfAnEndedInstance) {
    ASSERT_NO_FATAL_FAILURE(endRunning());
    expectRunsOnItsOwn(clips::path(clips::kSixSeconds), clips::kSixSeconds);
}

TEST_F(NamesNoLiveInstance, WindowOfAnotherClient) {
    nameAnotherClientsWindow();
    expectRunsOnItsOwn(clips::path(clips::kSixSeconds), clips::kSixSeconds);
}

// The probe goes unanswered: the start waits out the probe's bound, no
// longer, and plays its clip in a window of its own.
TEST_F(NamesNoLiveInstance, InstanceThatDoesNotAnswer) {
    ASSERT_NO_FATAL_FAILURE(stopRunning());
    const auto taken = expectRunsOnItsOwn(clips::path(clips::kSixSeconds), clips::kSixSeconds);
    EXPECT_LE(taken, 4s);
    kill(running->pid(), SIGCONT);
}

struct Unplayable {
    const char* label;
    std::string (*path)(const ScratchFolder& files);
};

class HandedUnplayable : public HandOffTest, public testing::WithParamInterface<Unplayable> {};

// The start hands over any file it can read; the running instance says it
// could not load it and stays where it was.
TEST_P(HandedUnplayable, RunningInstanceShowsTheErrorAndIsNotRaised) {
    ASSERT_NO_FATAL_FAILURE(startRunning());
    const Window cover = coverRunning();
    later = start({GetParam().path(files)});
    EXPECT_EQ(later->waitForExit(), std::optional<int>(0)) << later->errorOutput();
    EXPECT_TRUE(pollUntil([&] { return !running->ownedWindows().empty(); }, 10s))
        << running->errorOutput();
    EXPECT_TRUE(stackedAbove(display, cover, runningWindow));
    EXPECT_FALSE(focusWithin(display, runningWindow));
}

INSTANTIATE_TEST_SUITE_P(Files, HandedUnplayable,
                         testing::Values(Unplayable{"ClipNamedAvi",
                                                    [](const ScratchFolder& files) {
                                                        return copyClip(files, "avi", "six.avi");
                                                    }},
                                         Unplayable{"TextFile",
                                                    [](const ScratchFolder& files) {
                                                        files.writeFile("notes.txt",
                                                                        "not a clip\n");
                                                        return files.at("notes.txt");
                                                    }}),
                         [](const auto& test) { return std::string(test.param.label); });

// A value that names a playable clip, stored in a shape this program never
// writes: taken up to its first zero, or as a string whatever its type, it
// would load the clip.
struct MalformedValue {
    const char* label;
    DWORD type;
    std::u16string (*data)(const std::u16string& clip);
};

class MalformedHandedValue : public HandOffTest,
                             public testing::WithParamInterface<MalformedValue> {
protected:
    void SetUp() override {
        HandOffTest::SetUp();
        ASSERT_TRUE(openDisplay());
    }

    void handValue(DWORD type, const std::u16string& data) {
        writeValue(u"MainFrame_NewFile", type, data.data(),
                   static_cast<DWORD>(data.size() * sizeof(char16_t)));
        ASSERT_TRUE(PostMessageW(hwndOf(runningWindow), WMU_NEW_FILE, 0, 0));
    }
};

TEST_P(MalformedHandedValue, IsIgnored) {
    ASSERT_NO_FATAL_FAILURE(startRunning());
    const std::u16string clip = clips::widePath(clips::kSixSeconds);
    ASSERT_NO_FATAL_FAILURE(handValue(GetParam().type, GetParam().data(clip)));
    // The message is handled before the timer's next ticks.
    EXPECT_TRUE(running->waitForTitleWrites(runningWindow, 3));
    EXPECT_EQ(running->title(runningWindow), playingTitle(clips::kTenSeconds));

    // The same message with the value as this program writes it.
    ASSERT_NO_FATAL_FAILURE(handValue(REG_SZ, clip + u'\0'));
    EXPECT_TRUE(pollUntil(
        [&] { return running->title(runningWindow) == playingTitle(clips::kSixSeconds); }, 10s));
}

INSTANTIATE_TEST_SUITE_P(
    Values, MalformedHandedValue,
    testing::Values(MalformedValue{"WithoutTerminatingZero", REG_SZ,
                                   [](const std::u16string& clip) { return clip; }},
                    MalformedValue{"LongerThanThePathLimit", REG_SZ,
                                   [](const std::u16string& clip) {
                                       std::u16string data = clip + u'\0';
                                       data.resize(static_cast<std::size_t>(kPathMax) + 1, u'x');
                                       data.back() = u'\0';
                                       return data;
                                   }},
                    MalformedValue{"NotAString", REG_BINARY,
                                   [](const std::u16string& clip) { return clip + u'\0'; }}),
    [](const auto& test) { return std::string(test.param.label); });

// Three starts at nearly the same moment share the one stored path: none of
// them hangs or opens a window, and the running instance plays one of
// their clips.
TEST_F(HandOffTest, StartsInQuickSuccessionAllHandOver) {
    ASSERT_NO_FATAL_FAILURE(startRunning());
    const std::vector<std::string> names{clips::kSixSeconds, clips::kTwoSeconds, clips::kNonAscii};
    MapWatch maps;
    std::vector<std::unique_ptr<ProgramProcess>> starts;
    for (const std::string& name : names)
        starts.push_back(start({clips::path(name)}));
    for (auto& process : starts)
        EXPECT_EQ(process->waitForExit(), std::optional<int>(0)) << process->errorOutput();
    const std::set<std::string> expected{playingTitle(names[0]), playingTitle(names[1]),
                                         playingTitle(names[2])};
    EXPECT_TRUE(pollUntil([&] { return expected.count(running->title(runningWindow)) == 1; }, 10s))
        << running->title(runningWindow);
    EXPECT_TRUE(running->running());
    EXPECT_EQ(maps.mapped(), std::vector<Window>{});
}

// The path cannot be stored for the running instance (a folder stands where
// the value's file goes, which no write replaces, not even root's): telling
// it to fetch the path would load an old one, so the start plays its clip
// itself.
TEST_F(HandOffTest, PathThatCannotBeStoredIsPlayedByTheStartItself) {
    ASSERT_NO_FATAL_FAILURE(startRunning());
    const std::string blocked = keyFolder() + "/mainframe_newfile.value";
    std::filesystem::create_directories(blocked + "/inside");
    expectRunsOnItsOwn(clips::path(clips::kSixSeconds), clips::kSixSeconds);
    EXPECT_TRUE(std::filesystem::is_directory(blocked));
    EXPECT_EQ(running->title(runningWindow), playingTitle(clips::kTenSeconds));
}

} // namespace
} // namespace handoff
