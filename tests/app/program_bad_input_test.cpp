// The built program given a path it cannot play on its command line: it
// opens its window all the same, keeps running, still plays a good clip
// dropped on it afterwards, and exits cleanly when asked to close.
#include <gtest/gtest.h>
// Only after gtest: the None and Bool macros of X11 would break its headers.
#include "tests/app/ProgramProcess.h"
#include "tests/support/Clips.h"

namespace {

using namespace std::chrono_literals;

struct BadInput {
    const char* label;
    // The path, made in the scratch folder when needed.
    std::string (*path)(const ScratchFolder& scratch);
    // Nothing may be loaded: no error box, the title stays the product name.
    bool nothingLoaded;
};

void PrintTo(const BadInput& input, std::ostream* out) {
    *out << input.label;
}

const BadInput kInputs[] = {
    {"MissingFile", [](const ScratchFolder& s) { return s.at("missing.divx"); }, true},
    {"Folder",
     [](const ScratchFolder& s) {
         s.makeFolder("folder.divx");
         return s.at("folder.divx");
     },
     true},
    {"EmptyClip", [](const ScratchFolder&) { return clips::path(clips::kEmpty); }, false},
    {"RandomBytes", [](const ScratchFolder&) { return clips::path(clips::kRandom); }, false},
    {"TruncatedClip", [](const ScratchFolder&) { return clips::path(clips::kTruncated); }, false},
};

class ProgramGivenBadInput : public testing::TestWithParam<BadInput> {
protected:
    // Drops path on the window through a real XDND source; its exit code.
    std::optional<int> drop(Window window, const std::string& path) {
        ProgramProcess source(XDND_DRAG_SOURCE, {std::to_string(window), path});
        return source.waitForExit(20s);
    }

    // Closes the error box, if one is up, as its close box would.
    void dismissErrorBox(ProgramProcess& program) {
        for (Window box : program.ownedWindows()) {
            EXPECT_EQ(program.title(box), "Quorvid");
            program.requestClose(box);
        }
        EXPECT_TRUE(pollUntil([&] { return program.ownedWindows().empty(); }, 10s));
    }

    ScratchFolder scratch;
};

TEST_P(ProgramGivenBadInput, KeepsRunningAndStillPlaysADroppedClip) {
    ProgramProcess program(QUORVID_PROGRAM, {GetParam().path(scratch)});
    const Window window = program.waitForMainWindow();
    ASSERT_NE(window, kNoWindow) << program.errorOutput();
    // A few ticks of the timer: the program is past its start and answers.
    ASSERT_TRUE(program.waitForTitleWrites(window, 4)) << program.errorOutput();
    if (GetParam().nothingLoaded) {
        EXPECT_EQ(program.title(window), "Quorvid");
        EXPECT_TRUE(program.ownedWindows().empty());
    }
    dismissErrorBox(program);
    ASSERT_TRUE(program.running()) << program.errorOutput();
    EXPECT_EQ(drop(window, clips::path(clips::kTenSeconds)), std::optional<int>(0));
    EXPECT_TRUE(pollUntil([&] { return program.title(window) == "Quorvid - ten.divx"; }, 20s))
        << "title: " << program.title(window);
    program.requestClose(window);
    EXPECT_EQ(program.waitForExit(), std::optional<int>(0)) << program.errorOutput();
}

INSTANTIATE_TEST_SUITE_P(Paths, ProgramGivenBadInput, testing::ValuesIn(kInputs),
                         [](const auto& input) { return std::string(input.param.label); });

} // namespace
