// The main window's title as the desktop reads it (_NET_WM_NAME) while real
// files play: the file name follows the product name exactly as the file
// system spells it, bytes that are not UTF-8 as U+FFFD, a long one cut, and
// the product name alone again once stopped.
#include "app/FileOpening.h"
#include "app/WindowTitle.h"
#include "platform/text.h"
#include "res/ResourceIds.h"
#include "tests/app/ShellFixture.h"

#include <X11/Xatom.h>

namespace {

// The title property the desktop shows, in UTF-8.
std::string shownTitle() {
    Display* display = x11Display();
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(display, xidFromHwnd(appGlobals.mainWindow), wstate::atom("_NET_WM_NAME"), 0,
                       4096, False, wstate::atom("UTF8_STRING"), &type, &format, &count, &after,
                       &data);
    std::string title = data != nullptr ? std::string(reinterpret_cast<char*>(data), count) : "";
    if (data != nullptr)
        XFree(data);
    return title;
}

std::u16string windowText() {
    std::u16string text(kTitleCapacity + 10, u'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(appGlobals.mainWindow, text.data(), static_cast<int>(text.size()))));
    return text;
}

struct NameCase {
    const char* name;
    std::string fileName;   // bytes on disk
    std::string shownTitle; // what _NET_WM_NAME holds while it plays
};

using PlayingTitle = ShellTest;

TEST_F(PlayingTitle, ShowsTheFileNameWhilePlayingAndTheProductNameOnceStopped) {
    const std::string longName = std::string(250, 'l') + ".divx"; // a file name's 255 bytes
    const NameCase cases[] = {
        {"plain", "clip.divx", "Quorvid - clip.divx"},
        {"percent signs", "100% %s %n%%.divx", "Quorvid - 100% %s %n%%.divx"},
        {"not UTF-8", clips::kNotUtf8, "Quorvid - bytes-\xEF\xBF\xBD\xEF\xBF\xBD.divx"},
        {"too long", longName, "Quorvid - " + longName.substr(0, kTitleCapacity - 10)},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(loadFile(clipCopy(clips::kSixSeconds, c.fileName)));
        EXPECT_TRUE(pumpUntil([&] { return shownTitle() == c.shownTitle; })) << shownTitle();
        EXPECT_EQ(windowText(), titleFor(3, fromUtf8(c.fileName)));
        command(resid::kStop);
        EXPECT_TRUE(pumpUntil([] { return shownTitle() == "Quorvid"; })) << shownTitle();
    }
}

TEST_F(PlayingTitle, PausedFileKeepsItsName) {
    ASSERT_TRUE(loadFile(clipCopy(clips::kSixSeconds, "paused.divx")));
    ASSERT_TRUE(pumpUntil(playing));
    command(resid::kPause);
    ASSERT_TRUE(pumpUntil([] { return logic().playerState() == 4; }));
    SetWindowTextW(mainWindow(), u"stale");
    EXPECT_TRUE(pumpUntil([] { return shownTitle() == "Quorvid - paused.divx"; })) << shownTitle();
}

} // namespace
