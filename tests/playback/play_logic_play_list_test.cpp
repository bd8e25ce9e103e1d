// Stepping through the folder: Previous and Next wrap, the end of a file
// starts the next one but the end of the last one only stops, and entries
// that do not open leave the list.
#include "playback/VlcPlayer.h"
#include "tests/playback/PlayLogicFixture.h"

namespace {

class PlayList : public PlayLogicFixture {
protected:
    void SetUp() override {
        PlayLogicFixture::SetUp();
        PlayLogic::setPlayerFactory(nullptr);
    }
    void TearDown() override {
        PlayLogicFixture::TearDown();
        PlayLogic::setPlayerFactory(nullptr);
    }

    // The current entry's name, once playing past its start.
    bool playsPastStart(const std::u16string& name) {
        return current() == name && playingPastStart();
    }
};

TEST_F(PlayList, PreviousOnTheFirstOpensTheLastAndNextOnTheLastTheFirst) {
    fillFolder(clips::kTenSeconds, {"a.divx", "b.divx", "c.divx"});
    ASSERT_TRUE(loadAndRun(pathOf("a.divx")));
    command(resid::kPrevious);
    EXPECT_TRUE(pumpUntil([&] { return playsPastStart(u"c.divx"); }));
    command(resid::kNext);
    EXPECT_TRUE(pumpUntil([&] { return playsPastStart(u"a.divx"); }));
    command(resid::kNext);
    EXPECT_TRUE(pumpUntil([&] { return playsPastStart(u"b.divx"); }));
}

TEST_F(PlayList, TheEndOfAFileStartsTheNextAndTheEndOfTheLastOnlyStops) {
    fillFolder(clips::kTwoSeconds, {"a.divx", "b.divx"});
    ASSERT_TRUE(load(pathOf("a.divx")));
    ASSERT_TRUE(pumpUntil([&] { return playsPastStart(u"b.divx"); }));
    ASSERT_TRUE(pumpUntil([&] { return state() == kStateStopped; }));
    // Two more timer periods: nothing wraps round to the first file.
    pumpFor(3 * kUiTimerPeriod);
    EXPECT_EQ(current(), u"b.divx");
    EXPECT_EQ(state(), kStateStopped);
}

TEST_F(PlayList, AOneFileListNeverSteps) {
    fillFolder(clips::kTwoSeconds, {"only.divx"});
    ASSERT_TRUE(loadAndRun(pathOf("only.divx")));
    EXPECT_FALSE(logic().hasAdjacent());
    command(resid::kNext);
    command(resid::kPrevious);
    EXPECT_EQ(state(), kStatePlaying);
    ASSERT_TRUE(pumpUntil([&] { return state() == kStateStopped; }));
    pumpFor(3 * kUiTimerPeriod);
    EXPECT_EQ(state(), kStateStopped);
}

// The folder holds a.divx; the file was loaded under another spelling, so
// the list has entries but none is current.
TEST_F(PlayList, ALoadedPathThatNoEntryEqualsLeavesNothingCurrent) {
    fillFolder(clips::kTenSeconds, {"a.divx", "b.divx"});
    ASSERT_TRUE(loadAndRun(pathOf("a.divx")));
    logic().playList().build(pathOf("A.divx"));
    EXPECT_EQ(logic().playList().count(), 2);
    EXPECT_FALSE(logic().hasAdjacent());
    command(resid::kNext);
    EXPECT_EQ(current(), u"a.divx");
    EXPECT_EQ(state(), kStatePlaying);
}

// A real engine player that refuses to open any path holding "refused".
class RefusingPlayer : public MediaPlayer {
public:
    PlayerKind playerKind() override { return PlayerKind::Vlc; }
    bool initialize(HWND owner) override { return engine.initialize(owner); }
    void release() override { engine.release(); }
    bool open(const std::u16string& path) override {
        return path.find(u"refused") == std::u16string::npos && engine.open(path);
    }
    void play() override { engine.play(); }
    bool isPlaying() override { return engine.isPlaying(); }
    void pause() override { engine.pause(); }
    void stop() override { engine.stop(); }
    std::int64_t getTime() override { return engine.getTime(); }
    std::int64_t getLength() override { return engine.getLength(); }
    void setTime(std::int64_t time) override { engine.setTime(time); }
    int getVolume() override { return engine.getVolume(); }
    bool setVolume(int volume) override { return engine.setVolume(volume); }
    int getState() override { return engine.getState(); }
    void setWindow(HWND window) override { engine.setWindow(window); }
    bool isMute() override { return engine.isMute(); }
    void toggleMute() override { engine.toggleMute(); }
    bool hasVideo() override { return engine.hasVideo(); }

private:
    VlcPlayer engine;
};

std::unique_ptr<MediaPlayer> makeRefusingPlayer(PlayerKind kind) {
    if (kind != PlayerKind::Vlc)
        return nullptr;
    return std::make_unique<RefusingPlayer>();
}

TEST_F(PlayList, ANeighbourThatDoesNotOpenLeavesTheListAndTheOneAfterPlays) {
    PlayLogic::setPlayerFactory(makeRefusingPlayer);
    fillFolder(clips::kTenSeconds, {"a.divx", "b-refused.divx", "c.divx"});
    ASSERT_TRUE(loadAndRun(pathOf("a.divx")));
    command(resid::kNext);
    EXPECT_TRUE(pumpUntil([&] { return playsPastStart(u"c.divx"); }));
    EXPECT_EQ(logic().playList().count(), 2);
    EXPECT_EQ(logic().playList().currentIndex(), 1);
}

TEST_F(PlayList, AListWhereNothingOpensEndsEmptyAndStopped) {
    PlayLogic::setPlayerFactory(makeRefusingPlayer);
    fillFolder(clips::kTenSeconds, {"a.divx", "b-refused.divx", "c-refused.divx"});
    ASSERT_TRUE(loadAndRun(pathOf("a.divx")));
    std::filesystem::rename(folder.at("a.divx"), folder.at("a-refused.divx"));
    logic().playList().build(pathOf("a-refused.divx"));
    ASSERT_EQ(logic().playList().currentIndex(), 0);
    command(resid::kPrevious);
    EXPECT_EQ(logic().playList().count(), 0);
    EXPECT_NE(state(), kStatePlaying);
    EXPECT_EQ(current(), u"a.divx");
}

} // namespace
