// The Open dialog with the desktop's real chooser (zenity), driven with XTEST
// from a timer on the owner window: the timer firing at all shows that the
// owner's timers go on while the chooser is open.
#include "platform/filedialog.h"
#include "platform/text.h"
#include "tests/support/ChooserDriver.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

constexpr UINT_PTR kDriverTimer = 7;

ChooserDriver* driver = nullptr;

void driveChooser(HWND, UINT, UINT_PTR, DWORD) {
    driver->tick();
}

class RealChooser : public testing::Test {
protected:
    void SetUp() override {
        if (access("/usr/bin/zenity", X_OK) != 0)
            GTEST_SKIP() << "zenity is not installed";
        // Keeps the chooser from looking for a session bus that tests lack.
        setenv("GSETTINGS_BACKEND", "memory", 1);
        setenv("NO_AT_BRIDGE", "1", 1);
        registerRecordingClass(u"ChooserOwner");
        owner = makeShownWindow(u"ChooserOwner");
        // Lower case only: typed without Shift on any layout the tests use.
        folder = "/tmp/quorvid-chooser-" + std::to_string(getpid());
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "/clip.divx") << "x";
    }
    void TearDown() override {
        std::filesystem::remove_all(folder);
        if (owner != nullptr)
            DestroyWindow(owner);
    }

    BOOL choose(const std::vector<KeySym>& keys) {
        ChooserDriver state(keys);
        driver = &state;
        SetTimer(owner, kDriverTimer, 100, driveChooser);
        dialog.lStructSize = sizeof dialog;
        dialog.hwndOwner = owner;
        dialog.lpstrFilter = u"Media Files (*.divx)\0*.divx\0\0";
        dialog.lpstrFile = path;
        dialog.nMaxFile = static_cast<DWORD>(std::size(path));
        dialog.lpstrTitle = u"Select File";
        const BOOL chosen = GetOpenFileNameW(&dialog);
        KillTimer(owner, kDriverTimer);
        ticks = state.ticks;
        driver = nullptr;
        return chosen;
    }

    HWND owner = nullptr;
    std::string folder;
    OPENFILENAMEW dialog{};
    WCHAR path[kPathMax] = {};
    int ticks = 0;
};

TEST_F(RealChooser, ReturnsThePathTypedIntoIt) {
    std::vector<KeySym> keys = keysOf(folder + "/clip.divx");
    keys.push_back(XK_Return);
    ASSERT_TRUE(choose(keys));
    EXPECT_EQ(toUtf8(path), folder + "/clip.divx");
    EXPECT_GT(ticks, 10); // the owner's timer went on throughout
    EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(RealChooser, CancelGivesFalse) {
    EXPECT_FALSE(choose({XK_Escape}));
    EXPECT_EQ(path[0], 0);
    EXPECT_TRUE(IsWindowEnabled(owner));
}

} // namespace
