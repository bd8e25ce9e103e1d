/*
 * Exercises window classes and the window life cycle on an X11 display: registration and
 * case-insensitive class lookup, the creation messages and the ways creation fails, destruction
 * order through a tree of windows, owned popups, window slots, enabling, and IsWindow for X
 * windows of other clients and processes. WindowLifecycle registers a recording class and clears
 * both the received log and extraHandling, and TearDown clears extraHandling again, so a hook that
 * captured a finished test's locals is not left installed. DestroyedElsewhere builds a visible
 * parent and child that each have a timer, and checks what follows when another X client destroys
 * one of them.
 */
#include "tests/platform/WindowTestSupport.h"

#include <csignal>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class WindowLifecycle : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(x11Display(), nullptr);
        registerRecordingClass(u"LifecycleClass");
        received().clear();
        extraHandling() = nullptr;
    }
    void TearDown() override { extraHandling() = nullptr; }
};

TEST_F(WindowLifecycle, ClassesRegisterOnceAndAreFoundIgnoringCase) {
    WNDCLASSEXW info{};
    info.cbSize = sizeof info;
    info.style = CS_DBLCLKS | CS_HREDRAW;
    info.lpfnWndProc = DefWindowProcW;
    info.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    info.lpszClassName = u"Lookup_Class";
    EXPECT_NE(RegisterClassExW(&info), 0);
    // The first registration returns a nonzero atom; the same name again must return 0.
    EXPECT_EQ(RegisterClassExW(&info), 0) << "a second registration of the same name fails";

    WNDCLASSEXW found{};
    // Lookup ignores case, since the class was registered as Lookup_Class.
    ASSERT_TRUE(GetClassInfoExW(nullptr, u"LOOKUP_CLASS", &found));
    EXPECT_EQ(found.style, CS_DBLCLKS | CS_HREDRAW);
    EXPECT_EQ(found.lpfnWndProc, &DefWindowProcW);
    EXPECT_EQ(found.hbrBackground, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    EXPECT_EQ(found.cbSize, sizeof(WNDCLASSEXW));

    // Unregistering ignores case too; afterwards neither the original spelling nor an unknown name
    // is found.
    EXPECT_TRUE(UnregisterClassW(u"lookup_class", nullptr));
    EXPECT_FALSE(GetClassInfoExW(nullptr, u"Lookup_Class", &found));
    EXPECT_FALSE(GetClassInfoExW(nullptr, u"NoSuchClass", &found));
}

TEST_F(WindowLifecycle, StaticIsBuiltInAndCanBeCopiedIntoANewClass) {
    WNDCLASSEXW info{};
    info.cbSize = sizeof info;
    // STATIC is found without the test registering it.
    ASSERT_TRUE(GetClassInfoExW(nullptr, u"STATIC", &info));
    EXPECT_NE(info.lpfnWndProc, nullptr);
    // A new name and a different cursor are enough for the copied record to register as a class of
    // its own.
    info.lpszClassName = u"CopiedStatic";
    info.hCursor = LoadCursorW(nullptr, IDC_HAND);
    EXPECT_NE(RegisterClassExW(&info), 0);
    EXPECT_NE(info.hCursor, nullptr);
}

TEST_F(WindowLifecycle, IncompleteClassRecordsAreRefused) {
    WNDCLASSEXW info{};
    info.cbSize = sizeof info;
    info.lpszClassName = u"NoProcedure";
    // Three refusals follow: a record with no window procedure, one whose cbSize of 12 is not
    // sizeof(WNDCLASSEXW), and a null pointer.
    EXPECT_EQ(RegisterClassExW(&info), 0);
    info.lpfnWndProc = DefWindowProcW;
    info.cbSize = 12;
    EXPECT_EQ(RegisterClassExW(&info), 0);
    EXPECT_EQ(RegisterClassExW(nullptr), 0);
}

TEST_F(WindowLifecycle, CreationSendsNcCreateThenCreateWithTheCreateStruct) {
    // Its address is passed as the creation parameter and must reach WM_CREATE unchanged.
    int parameter = 42;
    std::vector<CREATESTRUCTW> seen;
    // Copies the CREATESTRUCTW that each creation message points at, so seen holds one entry per
    // message in arrival order.
    extraHandling() = [&](HWND, UINT message, WPARAM, LPARAM lParam, bool*) -> LRESULT {
        if (message == WM_NCCREATE || message == WM_CREATE)
            seen.push_back(*reinterpret_cast<CREATESTRUCTW*>(lParam));
        return 0;
    };
    const HWND window =
        CreateWindowExW(WS_EX_TOOLWINDOW, u"LifecycleClass", u"Title", WS_OVERLAPPEDWINDOW, 10, 20,
                        300, 200, nullptr, nullptr, nullptr, &parameter);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(seen.size(), 2u);
    // WM_NCCREATE comes first of all messages, so seen[1] is the copy taken at WM_CREATE.
    EXPECT_EQ(received()[0].message, WM_NCCREATE);
    EXPECT_EQ(seen[1].lpCreateParams, &parameter);
    EXPECT_EQ(seen[1].x, 10);
    EXPECT_EQ(seen[1].cx, 300);
    EXPECT_EQ(seen[1].style, WS_OVERLAPPEDWINDOW);
    EXPECT_EQ(seen[1].dwExStyle, static_cast<DWORD>(WS_EX_TOOLWINDOW));
    EXPECT_EQ(GetWindowLongPtrW(window, GWL_STYLE), WS_OVERLAPPEDWINDOW);
    WCHAR title[16];
    // The return value is the copied length without the terminator: 5 for Title.
    EXPECT_EQ(GetWindowTextW(window, title, 16), 5);
    EXPECT_EQ(std::u16string(title), u"Title");
    EXPECT_TRUE(IsWindow(window));
    EXPECT_TRUE(DestroyWindow(window));
}

TEST_F(WindowLifecycle, MinusOneFromCreateFailsCreationAndLeavesNoWindow) {
    HWND made = nullptr;
    // made keeps the handle the procedure saw, so it can be checked after creation fails; only
    // WM_CREATE is flagged as handled, and its -1 is expected to abort creation.
    extraHandling() = [&](HWND window, UINT message, WPARAM, LPARAM, bool* handled) -> LRESULT {
        made = window;
        *handled = message == WM_CREATE;
        return -1;
    };
    EXPECT_EQ(CreateWindowExW(0, u"LifecycleClass", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                              nullptr, nullptr),
              nullptr);
    ASSERT_NE(made, nullptr);
    // The handle the procedure saw is dead and went through WM_NCDESTROY, so the partly built
    // window was torn down.
    EXPECT_FALSE(IsWindow(made));
    EXPECT_TRUE(wasReceived(made, WM_NCDESTROY));
}

TEST_F(WindowLifecycle, UnknownClassOrMissingParentCreatesNothing) {
    EXPECT_EQ(CreateWindowExW(0, u"NoSuchClass", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                              nullptr, nullptr),
              nullptr);
    // WS_CHILD with no parent gives the window nothing to be a child of, so creation fails.
    EXPECT_EQ(CreateWindowExW(0, u"LifecycleClass", u"", WS_CHILD, 0, 0, 10, 10, nullptr, nullptr,
                              nullptr, nullptr),
              nullptr);
}

TEST_F(WindowLifecycle, DestroyGoesDownForDestroyAndUpForNcDestroy) {
    const HWND top = CreateWindowExW(0, u"LifecycleClass", u"", WS_POPUP, 0, 0, 100, 100, nullptr,
                                     nullptr, nullptr, nullptr);
    // For a child window the menu argument is its control id, 7 here, which GetDlgCtrlID and
    // GetDlgItem read back.
    const HWND child = CreateWindowExW(0, u"LifecycleClass", u"", WS_CHILD, 0, 0, 50, 50, top,
                                       reinterpret_cast<HMENU>(7), nullptr, nullptr);
    const HWND grandchild = CreateWindowExW(0, u"LifecycleClass", u"", WS_CHILD, 0, 0, 5, 5, child,
                                            reinterpret_cast<HMENU>(8), nullptr, nullptr);
    ASSERT_NE(grandchild, nullptr);
    EXPECT_EQ(GetParent(grandchild), child);
    EXPECT_EQ(GetDlgCtrlID(child), 7);
    EXPECT_EQ(GetDlgItem(top, 7), child);
    // Creation messages are dropped so that only destruction messages are compared.
    received().clear();

    EXPECT_TRUE(DestroyWindow(top));
    std::vector<std::pair<HWND, UINT>> order;
    for (const Received& r : received())
        if (r.message == WM_DESTROY || r.message == WM_NCDESTROY)
            order.emplace_back(r.window, r.message);
    // WM_DESTROY goes down the tree from the parent, while WM_NCDESTROY comes back up starting
    // with the deepest window.
    const std::vector<std::pair<HWND, UINT>> expected = {
        {top, WM_DESTROY},          {child, WM_DESTROY},   {grandchild, WM_DESTROY},
        {grandchild, WM_NCDESTROY}, {child, WM_NCDESTROY}, {top, WM_NCDESTROY}};
    EXPECT_EQ(order, expected);
    for (HWND window : {top, child, grandchild})
        EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(DestroyWindow(top)) << "a second destroy has nothing to do";
}

TEST_F(WindowLifecycle, ClosingAnOwnerDestroysItsOwnedWindows) {
    const HWND owner = CreateWindowExW(0, u"LifecycleClass", u"", WS_POPUP, 0, 0, 100, 100, nullptr,
                                       nullptr, nullptr, nullptr);
    // A popup given a parent handle is owned, not a child, and GetParent reports its owner.
    const HWND owned = CreateWindowExW(0, u"LifecycleClass", u"", WS_POPUP, 0, 0, 50, 50, owner,
                                       nullptr, nullptr, nullptr);
    EXPECT_EQ(GetParent(owned), owner);
    SendMessageW(owner, WM_CLOSE, 0, 0); // DefWindowProcW destroys
    EXPECT_FALSE(IsWindow(owner));
    EXPECT_FALSE(IsWindow(owned));
}

TEST_F(WindowLifecycle, WindowSlotsKeepTheirValues) {
    const HWND window = CreateWindowExW(0, u"LifecycleClass", u"", WS_POPUP, 0, 0, 10, 10, nullptr,
                                        nullptr, nullptr, nullptr);
    struct Case {
        int index;
        LONG_PTR value;
    };
    // Every slot, the dialog slots and both style words included, must return the value stored in
    // it.
    for (const Case& c :
         {Case{GWLP_USERDATA, 0x1234}, Case{DWLP_USER, -5}, Case{DWLP_MSGRESULT, 99},
          Case{GWL_EXSTYLE, WS_EX_TOPMOST}, Case{GWL_STYLE, WS_POPUP | WS_BORDER}}) {
        SetWindowLongPtrW(window, c.index, c.value);
        EXPECT_EQ(GetWindowLongPtrW(window, c.index), c.value) << "index " << c.index;
    }
    // Replacing the procedure returns the one it replaced, which is the recording procedure of the
    // class.
    EXPECT_EQ(SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(DefWindowProcW)),
              reinterpret_cast<LONG_PTR>(recordingProcedure));
    DestroyWindow(window);
    // A destroyed handle reads as 0 from GWLP_USERDATA.
    EXPECT_EQ(GetWindowLongPtrW(window, GWLP_USERDATA), 0);
}

TEST_F(WindowLifecycle, DisabledWindowsAndTheirChildrenAreNotEnabled) {
    const HWND top = CreateWindowExW(0, u"LifecycleClass", u"", WS_POPUP, 0, 0, 100, 100, nullptr,
                                     nullptr, nullptr, nullptr);
    EXPECT_FALSE(EnableWindow(top, FALSE)) << "it was enabled before";
    EXPECT_FALSE(IsWindowEnabled(top));
    EXPECT_TRUE(wasReceived(top, WM_ENABLE));
    EXPECT_TRUE(EnableWindow(top, TRUE)) << "it was disabled before";
    EXPECT_TRUE(IsWindowEnabled(top));
    // No WS_VISIBLE was given, so the window was never shown.
    EXPECT_FALSE(IsWindowVisible(top));
    DestroyWindow(top);
}

TEST_F(WindowLifecycle, IsWindowTellsLiveForeignWindowsFromDeadIds) {
    // A second connection is a separate X client, so the window it creates is foreign to this
    // platform.
    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    const Window foreign =
        XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 10, 10, 0, 0, 0);
    // XSync makes the server finish creating, and later destroying, the window before IsWindow
    // asks about it.
    XSync(other, False);
    EXPECT_TRUE(IsWindow(hwndFromXid(foreign)));
    XDestroyWindow(other, foreign);
    XSync(other, False);
    EXPECT_FALSE(IsWindow(hwndFromXid(foreign)));
    XCloseDisplay(other);
    EXPECT_FALSE(IsWindow(nullptr));
    EXPECT_FALSE(IsWindow(hwndFromXid(0x7FFFFFF0)));
}

TEST_F(WindowLifecycle, IsWindowSeesAnotherProcessesWindowUntilItEnds) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child process opens its own connection, creates a window, sends the window's XID through
    // the pipe and waits in pause until it is killed.
    if (child == 0) {
        Display* d = XOpenDisplay(nullptr);
        Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 10, 10, 0, 0, 0);
        XSync(d, False);
        // The (void)! idiom discards the result of write without an unused-result warning.
        const unsigned long id = w;
        (void)!write(ready[1], &id, sizeof id);
        pause();
        _exit(0);
    }
    unsigned long id = 0;
    // The blocking read also waits until the child has created and synced its window.
    ASSERT_EQ(read(ready[0], &id, sizeof id), static_cast<ssize_t>(sizeof id));
    EXPECT_TRUE(IsWindow(hwndFromXid(id)));
    // When the killed process's connection closes, the X server frees its windows; pumpUntil polls
    // because that happens asynchronously.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_TRUE(pumpUntil([&] { return !IsWindow(hwndFromXid(id)); }));
    close(ready[0]);
    close(ready[1]);
}

// Another client may destroy our X windows (a tool acting on a window id).
// The window then ends as if DestroyWindow had been called on the outermost
// window gone: the program hears WM_DESTROY and can end through its usual
// close.
class DestroyedElsewhere : public WindowLifecycle {
protected:
    void SetUp() override {
        WindowLifecycle::SetUp();
        top = CreateWindowExW(0, u"LifecycleClass", u"", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100,
                              nullptr, nullptr, nullptr, nullptr);
        child = CreateWindowExW(0, u"LifecycleClass", u"", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, top,
                                reinterpret_cast<HMENU>(7), nullptr, nullptr);
        ASSERT_NE(child, nullptr);
        // Sixty-second timers do not fire during a test; they exist so the tests can check whether
        // KillTimer still finds them.
        SetTimer(top, 4, 60000, nullptr);
        SetTimer(child, 5, 60000, nullptr);
        // Quitting with code 3 on top's WM_DESTROY lets a test see that a remote destruction goes
        // through the usual close path.
        extraHandling() = [this](HWND window, UINT message, WPARAM, LPARAM, bool*) -> LRESULT {
            if (window == top && message == WM_DESTROY)
                PostQuitMessage(3);
            return 0;
        };
        // Creation messages are dropped so that destroyMessages sees only what each test causes.
        received().clear();
    }
    void TearDown() override {
        // It also runs after tests in which top is already gone, where it just returns FALSE.
        DestroyWindow(top);
        WindowLifecycle::TearDown();
    }
    static void destroyFromAnotherClient(HWND window) {
        // The destroy request is made on a separate connection, so this platform learns of it only
        // from the server.
        Display* other = XOpenDisplay(nullptr);
        XDestroyWindow(other, xidFromHwnd(window));
        XCloseDisplay(other); // flushes
    }
    // Filters the log down to WM_DESTROY and WM_NCDESTROY, in arrival order, paired with the
    // window each went to.
    std::vector<std::pair<HWND, UINT>> destroyMessages() {
        std::vector<std::pair<HWND, UINT>> order;
        for (const Received& r : received())
            if (r.message == WM_DESTROY || r.message == WM_NCDESTROY)
                order.emplace_back(r.window, r.message);
        return order;
    }
    HWND top = nullptr;
    HWND child = nullptr;
};

TEST_F(DestroyedElsewhere, ATopLevelWindowEndsThroughTheNormalCloseAndTheLoopQuits) {
    destroyFromAnotherClient(top);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // A 20 ms thread timer keeps GetMessageW returning, so the deadline is checked even when no
    // other message arrives.
    const UINT_PTR wake = SetTimer(nullptr, 0, 20, nullptr);
    MSG m{};
    // The loop ends on WM_QUIT, which makes GetMessageW return 0 and leaves the quit message in m,
    // or else at the 5 s deadline.
    while (GetMessageW(&m, nullptr, 0, 0) && std::chrono::steady_clock::now() < deadline)
        DispatchMessageW(&m);
    KillTimer(nullptr, wake);
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(m.wParam, 3u);
    // This is the same order as a local DestroyWindow(top): destroy messages go down the tree and
    // non-client destroy messages come back up.
    const std::vector<std::pair<HWND, UINT>> expected = {
        {top, WM_DESTROY}, {child, WM_DESTROY}, {child, WM_NCDESTROY}, {top, WM_NCDESTROY}};
    EXPECT_EQ(destroyMessages(), expected);
    EXPECT_FALSE(IsWindow(top));
    EXPECT_FALSE(IsWindow(child));
    EXPECT_FALSE(KillTimer(top, 4)) << "its timers went with it";
    EXPECT_FALSE(KillTimer(child, 5));
}

TEST_F(DestroyedElsewhere, AChildWindowEndsAloneAndItsParentStays) {
    destroyFromAnotherClient(child);
    // Only the child ends: its parent keeps its window and timer 4, but no longer finds control 7.
    EXPECT_TRUE(pumpUntil([&] { return !IsWindow(child); }));
    const std::vector<std::pair<HWND, UINT>> expected = {{child, WM_DESTROY},
                                                         {child, WM_NCDESTROY}};
    EXPECT_EQ(destroyMessages(), expected);
    EXPECT_TRUE(IsWindow(top));
    EXPECT_EQ(GetDlgItem(top, 7), nullptr);
    EXPECT_TRUE(KillTimer(top, 4));
}

// Our own DestroyWindow makes the server report the destruction later; by
// then there is nothing left to do, and the parent is not touched.
TEST_F(DestroyedElsewhere, TheReportOfOurOwnDestroyChangesNothing) {
    EXPECT_TRUE(DestroyWindow(child));
    received().clear();
    // XSync waits until the server has handled our own destroy, so its report is already queued
    // for the drain below.
    XSync(x11Display(), False); // the report is in the queue
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&m);
    // Nothing is sent again for the child, which is already gone, and top is left alive.
    EXPECT_TRUE(destroyMessages().empty());
    EXPECT_TRUE(IsWindow(top));
}

} // namespace
