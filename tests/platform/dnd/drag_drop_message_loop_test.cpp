// A file dragged from a real XDND source program reaches the window procedure
// as WM_DROPFILES through the program's own message loop.
#include "platform/dragdrop.h"
#include "platform/text.h"
#include "tests/platform/WindowTestSupport.h"
#include "tests/support/ScratchFolder.h"

#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>

extern char** environ;

namespace {

std::u16string firstPath(HDROP drop) {
    std::u16string path(DragQueryFileW(drop, 0, nullptr, 0), u'\0');
    DragQueryFileW(drop, 0, path.data(), static_cast<UINT>(path.size() + 1));
    return path;
}

TEST(DropThroughTheLoop, ReachesTheWindowProcedureWithThePath) {
    ScratchFolder folder;
    const std::string name = "dropped \xC3\xA9t\xC3\xA9 clip.divx";
    folder.writeFile(name);
    registerRecordingClass(u"DropTarget");
    const HWND window = makeShownWindow(u"DropTarget", 500, 100, 300, 200);
    DragAcceptFiles(window, TRUE);

    std::u16string dropped;
    extraHandling() = [&](HWND, UINT message, WPARAM wParam, LPARAM, bool* handled) -> LRESULT {
        if (message == WM_DROPFILES) {
            dropped = firstPath(reinterpret_cast<HDROP>(wParam));
            DragFinish(reinterpret_cast<HDROP>(wParam));
            *handled = true;
        }
        return 0;
    };
    std::string source = XDND_DRAG_SOURCE, target = std::to_string(xidFromHwnd(window)),
                path = folder.at(name);
    char* argv[] = {source.data(), target.data(), path.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, source.c_str(), nullptr, nullptr, argv, environ), 0);

    int status = 0;
    const bool arrived = pumpUntil([&] { return !dropped.empty(); });
    if (waitpid(pid, &status, WNOHANG) == 0 &&
        !pumpUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; })) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    EXPECT_TRUE(arrived);
    EXPECT_EQ(toUtf8(dropped), path);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    extraHandling() = nullptr;
    DestroyWindow(window);
}

} // namespace
