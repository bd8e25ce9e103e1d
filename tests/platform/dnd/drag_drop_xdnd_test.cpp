// Drops from a real XDND source program onto windows of this process, with
// the X events pumped here (the message loop is not needed for XDND itself).
#include <gtest/gtest.h>
// Only after gtest: the None and Bool macros of X11 would break its headers.
#include "platform/core/X11Connection.h"
#include "platform/dnd/Dnd.h"
#include "platform/dragdrop.h"
#include "platform/messages.h"
#include "platform/text.h"
#include "platform/window.h"
#include "tests/support/PlainWindow.h"
#include "tests/support/ScratchFolder.h"

#include <X11/Xatom.h>
#include <chrono>
#include <csignal>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

constexpr UINT kCount = 0xFFFFFFFF;
constexpr int kDiedOnPurpose = 9;

std::vector<MSG> posted;
bool postSucceeds = true;

BOOL recordPost(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!postSucceeds)
        return FALSE;
    posted.push_back(MSG{window, message, wParam, lParam, 0, POINT{}});
    return TRUE;
}

std::vector<std::u16string> droppedPaths(const MSG& message) {
    const HDROP drop = reinterpret_cast<HDROP>(message.wParam);
    std::vector<std::u16string> paths;
    const UINT count = DragQueryFileW(drop, kCount, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        std::u16string path(DragQueryFileW(drop, i, nullptr, 0), u'\0');
        DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size() + 1));
        paths.push_back(path);
    }
    return paths;
}

// A top-level window of 400 x 300 with a child of 200 x 150 at (100, 75).
class XdndDropTest : public testing::Test {
protected:
    void SetUp() override {
        display = x11Display();
        ASSERT_NE(display, nullptr);
        top = makeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, None);
        child = makeWindow(WS_CHILD | WS_VISIBLE, 100, 75, 200, 150, top);
        XSync(display, False);
        savedPoster = xdndPostDrop;
        xdndPostDrop = recordPost;
    }

    void TearDown() override {
        for (const MSG& message : posted)
            DragFinish(reinterpret_cast<HDROP>(message.wParam));
        posted.clear();
        postSucceeds = true;
        xdndPostDrop = savedPoster;
        DragAcceptFiles(hwndFromXid(top), FALSE);
        DestroyWindow(hwndFromXid(top));
        XSync(display, False);
        pumpEvents(0);
    }

    // A window of the program: drops go to the program's own windows only.
    static Window makeWindow(DWORD style, int x, int y, int width, int height, Window parent) {
        return xidFromHwnd(createPlainWindow(style, x, y, width, height, hwndFromXid(parent)));
    }

    void pumpEvents(int waitMs) {
        if (XPending(display) == 0) {
            pollfd fd{ConnectionNumber(display), POLLIN, 0};
            poll(&fd, 1, waitMs);
        }
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            handleXdndEvent(event);
        }
    }

    // Runs the source program on `window` while handling our events; its exit
    // status, or -1 when it did not finish within a generous bound.
    int dragOnto(Window window, std::vector<std::string> args) {
        args.insert(args.begin(), {XDND_DRAG_SOURCE, std::to_string(window)});
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        if (posix_spawn(&pid, XDND_DRAG_SOURCE, nullptr, nullptr, argv.data(), environ) != 0)
            return -1;
        return waitForSource(pid);
    }

    int waitForSource(pid_t pid) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
        int status = 0;
        while (std::chrono::steady_clock::now() < deadline) {
            if (pokeWhileWaiting)
                poke();
            pumpEvents(20);
            if (waitpid(pid, &status, WNOHANG) == pid) {
                XSync(display, False);
                pumpEvents(0);
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
        }
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return -1;
    }

    // Some event for the loop, of no interest to drag and drop.
    void poke() {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = top;
        event.xclient.message_type = XInternAtom(display, "QUORVID_TEST_POKE", False);
        event.xclient.format = 32;
        XSendEvent(display, top, False, NoEventMask, &event);
        XFlush(display);
    }

    void acceptFiles() { DragAcceptFiles(hwndFromXid(top), TRUE); }

    Display* display = nullptr;
    Window top = None;
    Window child = None;
    DropPoster savedPoster = nullptr;
    ScratchFolder folder;
    bool pokeWhileWaiting = false;
};

struct NameCase {
    const char* label;
    std::string name;
};

class DroppedNameTest : public XdndDropTest, public testing::WithParamInterface<NameCase> {};

TEST_P(DroppedNameTest, ArrivesAsWmDropFilesWithItsPath) {
    folder.writeFile(GetParam().name);
    const std::string path = folder.at(GetParam().name);
    acceptFiles();
    ASSERT_EQ(dragOnto(top, {path}), 0);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].hwnd, hwndFromXid(top));
    EXPECT_EQ(posted[0].message, WM_DROPFILES);
    EXPECT_EQ(posted[0].lParam, 0);
    const std::vector<std::u16string> paths = droppedPaths(posted[0]);
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(paths[0], fromUtf8(path));
    EXPECT_EQ(toUtf8(paths[0]), path);
}

const NameCase names[] = {
    {"Plain", "clip.divx"},
    {"Spaces", "my  clip .divx"},
    {"NonAscii", "\xC3\xA9t\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x8E\xAC.divx"},
    {"Percent", "100% done %20 %zz.divx"},
    {"Hash", "#1 take#2.divx"},
    {"UriLookalike", "file:%2F%2Fx?y=1&z.divx"},
    {"NonUtf8Bytes", "caf\xE9 \xFF\xFE\x80.divx"},
    {"EscapedLineBreak", "two\nlines.divx"},
};
INSTANTIATE_TEST_SUITE_P(Names, DroppedNameTest, testing::ValuesIn(names),
                         [](const auto& test) { return std::string(test.param.label); });

TEST_F(XdndDropTest, SeveralFilesKeepTheirOrderAndCount) {
    const std::vector<std::string> paths = {folder.at("c.divx"), folder.at("a b.divx"),
                                            folder.at("b.divx")};
    acceptFiles();
    ASSERT_EQ(dragOnto(top, paths), 0);
    ASSERT_EQ(posted.size(), 1u);
    const HDROP drop = reinterpret_cast<HDROP>(posted[0].wParam);
    EXPECT_EQ(DragQueryFileW(drop, kCount, nullptr, 0), 3u);
    EXPECT_EQ(
        droppedPaths(posted[0]),
        (std::vector<std::u16string>{fromUtf8(paths[0]), fromUtf8(paths[1]), fromUtf8(paths[2])}));
}

TEST_F(XdndDropTest, TypesListedInTypeListAreRead) {
    acceptFiles();
    ASSERT_EQ(dragOnto(top, {"--many-types", folder.at("a.divx")}), 0);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(droppedPaths(posted[0]), std::vector<std::u16string>{folder.wideAt("a.divx")});
}

TEST_F(XdndDropTest, LengthQueryAndTruncationOnARealDrop) {
    const std::string path = folder.at("long name.divx");
    acceptFiles();
    ASSERT_EQ(dragOnto(top, {path}), 0);
    ASSERT_EQ(posted.size(), 1u);
    const HDROP drop = reinterpret_cast<HDROP>(posted[0].wParam);
    EXPECT_EQ(DragQueryFileW(drop, 0, nullptr, 0), path.size());
    WCHAR small[6];
    EXPECT_EQ(DragQueryFileW(drop, 0, small, 6), 5u);
    EXPECT_EQ(std::u16string(small), fromUtf8(path.substr(0, 5)));
}

TEST_F(XdndDropTest, DropOverChildGoesToTheAcceptingTopLevel) {
    acceptFiles();
    ASSERT_EQ(dragOnto(child, {folder.at("a.divx")}), 0);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].hwnd, hwndFromXid(top));
    POINT point{};
    EXPECT_EQ(DragQueryPoint(reinterpret_cast<HDROP>(posted[0].wParam), &point), TRUE);
    EXPECT_EQ(point.x, 200); // the child's centre, in the top-level's client area
    EXPECT_EQ(point.y, 150);
}

TEST_F(XdndDropTest, AcceptingChildUnderThePointerGetsTheDrop) {
    acceptFiles();
    DragAcceptFiles(hwndFromXid(child), TRUE);
    ASSERT_EQ(dragOnto(child, {folder.at("a.divx")}), 0);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].hwnd, hwndFromXid(child));
    POINT point{};
    EXPECT_EQ(DragQueryPoint(reinterpret_cast<HDROP>(posted[0].wParam), &point), TRUE);
    EXPECT_EQ(point.x, 100);
    EXPECT_EQ(point.y, 75);
}

TEST_F(XdndDropTest, AcceptingChildElsewhereLeavesTheDropToTheTopLevel) {
    acceptFiles();
    const Window corner = makeWindow(WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, top);
    DragAcceptFiles(hwndFromXid(corner), TRUE);
    ASSERT_EQ(dragOnto(child, {folder.at("a.divx")}), 0);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].hwnd, hwndFromXid(top));
}

TEST_F(XdndDropTest, TooLongPathIsLeftOutOfTheDrop) {
    const std::string tooLong = "/" + std::string(kPathMax, 'a');
    acceptFiles();
    ASSERT_EQ(dragOnto(top, {tooLong, folder.at("short.divx")}), 0);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(droppedPaths(posted[0]), std::vector<std::u16string>{folder.wideAt("short.divx")});
}

struct RefusalCase {
    const char* label;
    bool accept;
    bool revoke;
    std::vector<std::string> options;
    int exitStatus;
};

class RefusedDropTest : public XdndDropTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusedDropTest, WindowGetsNothing) {
    if (GetParam().accept)
        acceptFiles();
    if (GetParam().revoke)
        DragAcceptFiles(hwndFromXid(top), FALSE);
    std::vector<std::string> args = GetParam().options;
    args.push_back(folder.at("a.divx"));
    EXPECT_EQ(dragOnto(top, args), GetParam().exitStatus);
    EXPECT_TRUE(posted.empty());
}

// Exit status 2: no XdndAware found; 3: XdndStatus refused the drop.
const RefusalCase refusals[] = {
    {"NeverAccepted", false, false, {}, 2},
    {"Revoked", true, true, {}, 2},
    {"NeverAcceptedButSentAnyway", false, false, {"--force"}, 3},
    {"RevokedButSentAnyway", true, true, {"--force"}, 3},
    {"NoUriListOffered", true, false, {"--no-uri-list"}, 3},
    {"NoUriListInTypeList", true, false, {"--no-uri-list", "--many-types"}, 3},
};
INSTANTIATE_TEST_SUITE_P(Refusals, RefusedDropTest, testing::ValuesIn(refusals),
                         [](const auto& test) { return std::string(test.param.label); });

struct UnusableCase {
    const char* label;
    std::vector<std::string> args;
};

class UnusableDropTest : public XdndDropTest, public testing::WithParamInterface<UnusableCase> {};

// The protocol still finishes (exit status 4: XdndFinished without accepting).
TEST_P(UnusableDropTest, PostsNothingButFinishes) {
    acceptFiles();
    EXPECT_EQ(dragOnto(top, GetParam().args), 4);
    EXPECT_TRUE(posted.empty());
}

const UnusableCase unusable[] = {
    {"OtherSchemeAndRemoteHost",
     {"--list", "http://example.com/a.divx\r\nfile://example.com/b.divx\r\n"}},
    {"MalformedEscape", {"--list", "file:///tmp/a%zz.divx\r\nfile:///tmp/b%4\r\n"}},
    {"OnlyComments", {"--list", "# nothing here\r\n"}},
    {"EmptyList", {"--list", ""}},
    {"SourceRefusesTheData", {"--refuse-request", "/tmp/a.divx"}},
    {"OnlyTooLongPath", {"/" + std::string(kPathMax, 'a')}},
};
INSTANTIATE_TEST_SUITE_P(Unusable, UnusableDropTest, testing::ValuesIn(unusable),
                         [](const auto& test) { return std::string(test.param.label); });

TEST_F(XdndDropTest, HugeListStillDelivers) {
    acceptFiles();
    ASSERT_EQ(dragOnto(top, {"--pad", "8000000", folder.at("a.divx")}), 0);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(droppedPaths(posted[0]), std::vector<std::u16string>{folder.wideAt("a.divx")});
}

struct ChunkCase {
    const char* label;
    int files;
    std::vector<std::string> options;
};

class ChunkedListTest : public XdndDropTest, public testing::WithParamInterface<ChunkCase> {};

// File managers send a long list in chunks (INCR): every file arrives, in order.
TEST_P(ChunkedListTest, EveryFileArrives) {
    std::vector<std::string> args = GetParam().options;
    std::vector<std::u16string> expected;
    for (int i = 0; i < GetParam().files; ++i) {
        const std::string name = "clip " + std::to_string(i) + " with a long name to fill.divx";
        args.push_back(folder.at(name));
        expected.push_back(folder.wideAt(name));
    }
    acceptFiles();
    ASSERT_EQ(dragOnto(top, args), 0);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(droppedPaths(posted[0]), expected);
}

const ChunkCase chunkCases[] = {
    {"HundredsOfFiles", 400, {"--incr"}},
    {"LargeChunks", 400, {"--incr", "--chunk", "65536"}},
    {"ChunksCutMidLineAndMidEscape", 5, {"--incr", "--chunk", "7"}},
    {"OneFile", 1, {"--incr"}},
};
INSTANTIATE_TEST_SUITE_P(Chunks, ChunkedListTest, testing::ValuesIn(chunkCases),
                         [](const auto& test) { return std::string(test.param.label); });

// A list longer than the bound is read no further: the files past it are
// left out, and the drop still finishes.
TEST_F(XdndDropTest, ChunkedListBeyondTheBoundIsCut) {
    acceptFiles();
    EXPECT_EQ(
        dragOnto(top, {"--incr", "--chunk", "1048576", "--pad", "17000000", folder.at("a.divx")}),
        4);
    EXPECT_TRUE(posted.empty());
}

// A source that stops sending chunks is given up at the next event after a
// few quiet seconds: the drop finishes unaccepted and the window gets back
// the event mask it had.
TEST_F(XdndDropTest, QuietSourceIsGivenUp) {
    acceptFiles();
    XWindowAttributes before{};
    XGetWindowAttributes(display, top, &before);
    pokeWhileWaiting = true;
    EXPECT_EQ(dragOnto(top, {"--stall-in-chunks", "--chunk", "20", folder.at("a.divx")}), 4);
    EXPECT_TRUE(posted.empty());
    XWindowAttributes after{};
    XGetWindowAttributes(display, top, &after);
    EXPECT_EQ(after.your_event_mask, before.your_event_mask);
}

TEST_F(XdndDropTest, FailedPostFreesTheDropAndFinishesUnaccepted) {
    acceptFiles();
    postSucceeds = false;
    EXPECT_EQ(dragOnto(top, {folder.at("a.divx")}), 4);
    EXPECT_TRUE(posted.empty());
}

void sendClientMessage(Display* from, Window to, const char* type, int format, long source,
                       long flags) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = to;
    event.xclient.message_type = XInternAtom(from, type, False);
    event.xclient.format = format;
    event.xclient.data.l[0] = source;
    event.xclient.data.l[1] = flags;
    XSendEvent(from, to, False, NoEventMask, &event);
}

TEST_F(XdndDropTest, MalformedMessagesAreConsumedHarmlessly) {
    acceptFiles();
    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    const long noSuchWindow = 0x1fffff0;
    sendClientMessage(other, top, "XdndPosition", 32, noSuchWindow, 0); // no XdndEnter first
    sendClientMessage(other, top, "XdndEnter", 8, noSuchWindow, 5L << 24);
    sendClientMessage(other, top, "XdndEnter", 32, noSuchWindow, (5L << 24) | 1);
    sendClientMessage(other, top, "XdndDrop", 32, noSuchWindow, 0);
    sendClientMessage(other, top, "XdndLeave", 32, 0, 0);
    sendClientMessage(other, top, "WM_PROTOCOLS", 32, 0, 0);
    XSync(other, False);
    XCloseDisplay(other);
    XSync(display, False);
    int consumed = 0;
    int passedOn = 0;
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (handleXdndEvent(event))
            ++consumed;
        else if (event.type == ClientMessage) // the window's own events pass on too
            ++passedOn;
    }
    EXPECT_EQ(consumed, 5);
    EXPECT_EQ(passedOn, 1);
    XEvent unasked{};
    unasked.xselection.type = SelectionNotify;
    unasked.xselection.display = display;
    unasked.xselection.requestor = top;
    unasked.xselection.selection = XInternAtom(display, "XdndSelection", False);
    unasked.xselection.property = None;
    EXPECT_TRUE(handleXdndEvent(unasked));
    EXPECT_TRUE(posted.empty());
    ASSERT_EQ(dragOnto(top, {folder.at("a.divx")}), 0);
    EXPECT_EQ(posted.size(), 1u);
}

struct ForgedNotifyCase {
    const char* label;
    const char* property;
    bool onChild;
};

class ForgedSelectionNotifyTest : public XdndDropTest,
                                  public testing::WithParamInterface<ForgedNotifyCase> {
protected:
    bool hasProperty(Window window, Atom property) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty(display, window, property, 0, 1, False, AnyPropertyType, &type, &format,
                           &count, &after, &data);
        if (data != nullptr)
            XFree(data);
        return type != None;
    }
};

// Any client may send a SelectionNotify naming any property of our windows;
// with no drop waiting for our own data, it must not touch the window.
TEST_P(ForgedSelectionNotifyTest, LeavesTheNamedPropertyAlone) {
    acceptFiles();
    const Window window = GetParam().onChild ? child : top;
    const Atom property = XInternAtom(display, GetParam().property, False);
    const long value = 1;
    if (!hasProperty(window, property))
        XChangeProperty(display, window, property, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&value), 1);
    XSync(display, False);
    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    XEvent notify{};
    notify.xselection.type = SelectionNotify;
    notify.xselection.requestor = window;
    notify.xselection.selection = XInternAtom(other, "XdndSelection", False);
    notify.xselection.target = XInternAtom(other, "text/uri-list", False);
    notify.xselection.property = XInternAtom(other, GetParam().property, False);
    XSendEvent(other, window, False, NoEventMask, &notify);
    XSync(other, False);
    XCloseDisplay(other);
    XSync(display, False);
    pumpEvents(0);
    EXPECT_TRUE(hasProperty(window, property));
    EXPECT_TRUE(posted.empty());
}

const ForgedNotifyCase forgedNotifies[] = {
    {"WmProtocols", "WM_PROTOCOLS", false},
    {"InstanceMarker", "_QUORVID_PLATFORM_WINDOW", false},
    {"XdndAware", "XdndAware", false},
    {"OurDataPropertyWithNoDropWaiting", "QUORVID_XDND_DATA", false},
    {"ChildProperty", "WM_PROTOCOLS", true},
};
INSTANTIATE_TEST_SUITE_P(Forged, ForgedSelectionNotifyTest, testing::ValuesIn(forgedNotifies),
                         [](const auto& test) { return std::string(test.param.label); });

TEST_F(XdndDropTest, NullAndVanishedWindowsAreIgnored) {
    const Window gone =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 9, 9, 0, 0, 0);
    XDestroyWindow(display, gone);
    XSync(display, False);
    DragAcceptFiles(nullptr, TRUE);
    DragAcceptFiles(hwndFromXid(gone), TRUE);
    DragAcceptFiles(hwndFromXid(gone), FALSE);
    acceptFiles();
    ASSERT_EQ(dragOnto(top, {folder.at("a.divx")}), 0);
    EXPECT_EQ(posted.size(), 1u);
}

class DyingSourceTest : public XdndDropTest, public testing::WithParamInterface<const char*> {};

TEST_P(DyingSourceTest, NextDragStillWorks) {
    acceptFiles();
    EXPECT_EQ(dragOnto(top, {GetParam(), folder.at("lost.divx")}), kDiedOnPurpose);
    EXPECT_TRUE(posted.empty());
    ASSERT_EQ(dragOnto(top, {folder.at("next.divx")}), 0);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(droppedPaths(posted[0]), std::vector<std::u16string>{folder.wideAt("next.divx")});
}

INSTANTIATE_TEST_SUITE_P(Dying, DyingSourceTest,
                         testing::Values("--die-after-status", "--die-at-request",
                                         "--die-in-chunks"),
                         [](const auto& test) {
                             const std::string option = test.param;
                             return option == "--die-after-status" ? std::string("AfterStatus")
                                    : option == "--die-at-request" ? std::string("AtRequest")
                                                                   : std::string("InChunks");
                         });

} // namespace
