// The built program as a user starts it: with a clip, closed by the window
// manager's request, with an advertising library that refuses to let it
// close, and without a display. No window manager runs: the X window is the
// client area.
#include <gtest/gtest.h>
// Only after gtest: the None and Bool macros of X11 would break its headers.
#include "tests/app/ProgramProcess.h"
#include "tests/support/Clips.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>

namespace {

using namespace std::chrono_literals;

// The default client area and the video area above the 36-pixel bar.
constexpr int kClientWidth = 672;
constexpr int kClientHeight = 456;
constexpr int kVideoHeight = 420;
// Xvfb's screen (scripts/xvfb.sh); without a manager the work area is all of it.
constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 1024;

const char* const kAdsLine = "Quorvid http://ads.example.com/ads/quorvid/ads.php";

std::string refusingLibraryPath() {
    const char* current = std::getenv("LD_LIBRARY_PATH");
    return std::string("LD_LIBRARY_PATH=") + ADS_REFUSING_DIR +
           (current != nullptr && *current != 0 ? std::string(":") + current : "");
}

std::vector<std::string> linesOf(const std::string& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

ScreenRect videoArea(const ScreenRect& client) {
    return {client.x, client.y, client.width, kVideoHeight};
}

bool allBlack(const ScreenPixels& pixels) {
    return std::all_of(pixels.values.begin(), pixels.values.end(),
                       [](unsigned long pixel) { return pixel == 0; });
}

// A started program with its main window found and a clip playing in it.
class ProgramWithClip : public testing::Test {
protected:
    void start(const std::vector<std::string>& environment = {}) {
        program = std::make_unique<ProgramProcess>(
            QUORVID_PROGRAM, std::vector{clips::path(clips::kTenSeconds)}, environment);
        ASSERT_TRUE(program->started());
        window = program->waitForMainWindow();
        ASSERT_NE(window, kNoWindow) << program->errorOutput();
        ASSERT_TRUE(pollUntil([&] { return program->title(window) == kPlayingTitle; }, 20s))
            << "title: " << program->title(window) << "\n"
            << program->errorOutput();
    }

    // True when the video area shows something other than what it showed
    // when asked first: moving pictures, not the idle logo.
    bool videoMoves() {
        const ScreenRect area = videoArea(program->geometry(window));
        const ScreenPixels first = program->screenPixels(area);
        return !allBlack(first) &&
               pollUntil([&] { return program->screenPixels(area).values != first.values; }, 10s);
    }

    void expectCleanExit() {
        program->requestClose(window);
        EXPECT_EQ(program->waitForExit(), std::optional<int>(0)) << program->errorOutput();
    }

    static constexpr const char* kPlayingTitle = "Quorvid - ten.divx";
    ScratchFolder scratch;
    std::unique_ptr<ProgramProcess> program;
    Window window = kNoWindow;
};

TEST_F(ProgramWithClip, OpensCentredPlaysAndExitsOnCloseRequest) {
    ASSERT_NO_FATAL_FAILURE(start());
    const ScreenRect expected{(kScreenWidth - kClientWidth) / 2,
                              (kScreenHeight - kClientHeight) / 2, kClientWidth, kClientHeight};
    ScreenRect client;
    pollUntil(
        [&] {
            client = program->geometry(window);
            return client.width == expected.width && client.height == expected.height;
        },
        5s);
    EXPECT_EQ(client.width, expected.width);
    EXPECT_EQ(client.height, expected.height);
    EXPECT_EQ(client.x, expected.x);
    EXPECT_EQ(client.y, expected.y);
    EXPECT_TRUE(videoMoves());
    expectCleanExit();
}

// Each close request asks the library again; its refusal leaves the window
// open and the clip playing.
TEST_F(ProgramWithClip, RefusedCloseKeepsPlayingAndAsksAgainNextTime) {
    const std::string log = scratch.at("ads.log");
    ASSERT_NO_FATAL_FAILURE(start({refusingLibraryPath(), "ADS_REFUSING_LOG=" + log}));
    for (std::size_t request = 1; request <= 2; ++request) {
        SCOPED_TRACE(request);
        program->requestClose(window);
        ASSERT_TRUE(pollUntil([&] { return linesOf(log).size() >= request; }, 10s));
        EXPECT_TRUE(program->waitForTitleWrites(window, 3));
        EXPECT_EQ(program->mainWindow(), window);
        EXPECT_EQ(program->title(window), kPlayingTitle);
        EXPECT_TRUE(videoMoves());
    }
    EXPECT_EQ(linesOf(log), (std::vector<std::string>{kAdsLine, kAdsLine}));
    EXPECT_TRUE(program->running());
}

// Killing the program's connection, as a server that goes away does, ends
// it with a failure; the engine's threads, still playing, must not outlive
// what they report to.
TEST_F(ProgramWithClip, LosingTheDisplayWhilePlayingEndsItWithAFailure) {
    ASSERT_NO_FATAL_FAILURE(start());
    XKillClient(program->display(), window);
    XSync(program->display(), False);
    const std::optional<int> code = program->waitForExit();
    const std::string output = program->errorOutput();
    ASSERT_TRUE(code.has_value()) << output;
    EXPECT_EQ(*code, 1) << output;
    EXPECT_NE(output.find("X connection lost"), std::string::npos) << output;
    for (const char* report : {"Sanitizer", "runtime error"})
        EXPECT_EQ(output.find(report), std::string::npos) << output;
}

TEST(ProgramWithoutDisplay, SaysSoInOneLineAndFails) {
    ProgramProcess program(QUORVID_PROGRAM, {clips::path(clips::kTenSeconds)}, {}, {"DISPLAY"});
    ASSERT_TRUE(program.started());
    const std::optional<int> code = program.waitForExit();
    ASSERT_TRUE(code.has_value());
    EXPECT_NE(*code, 0);
    const std::string output = program.errorOutput();
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
    EXPECT_EQ(output.back(), '\n');
}

} // namespace
