// A window manager's _NET_WM_PING: a top-level window of the program answers
// it on the root window while its thread takes messages, from a message box's
// loop too, and ignores pings that do not name one of its top-level windows.
#include "platform/messagebox.h"
#include "platform/modal/Modal.h"
#include "tests/platform/modal/dialog_modal_script.h"
#include "tests/support/PlainWindow.h"
#include "tests/support/RootListener.h"

namespace {

using namespace std::chrono_literals;

class PingTest : public ModalOwnerTest {
protected:
    PingTest() : ModalOwnerTest(u"PingOwner", {100, 100, 500, 400}) {}

    void SetUp() override {
        ModalOwnerTest::SetUp();
        ASSERT_NE(listener.display(), nullptr);
    }

    Window ownerId() const { return xidFromHwnd(owner); }

    bool pumpUntilAnswered(long timestamp) {
        return pumpUntil([&] {
            listener.read();
            return listener.answered(timestamp);
        });
    }

    RootListener listener;
};

TEST_F(PingTest, AnswerGoesToTheRootWithThePingsTimestamp) {
    listener.ping(ownerId(), 1001);
    ASSERT_TRUE(pumpUntilAnswered(1001));
    const PingAnswer* answer = listener.answerTo(1001);
    EXPECT_EQ(answer->window, DefaultRootWindow(listener.display()));
    EXPECT_EQ(answer->pinged, ownerId());
}

TEST_F(PingTest, UnansweredUntilTheThreadTakesMessagesAgain) {
    listener.ping(ownerId(), 1101);
    // The ping has reached the server; nothing reads it while the thread is
    // busy here.
    EXPECT_FALSE(listener.waitFor([&] { return listener.answered(1101); }, 300ms));
    EXPECT_TRUE(pumpUntilAnswered(1101));
}

TEST_F(PingTest, AnsweredFromAMessageBoxsLoop) {
    ModalScript script({[&] {
                            const HWND box = openMessageBoxWindow();
                            if (box == nullptr || !isViewable(box))
                                return false;
                            listener.ping(ownerId(), 1201);
                            listener.ping(xidFromHwnd(box), 1202);
                            return true;
                        },
                        [&] {
                            listener.read();
                            if (!listener.answered(1201) || !listener.answered(1202))
                                return false;
                            PostMessageW(openMessageBoxWindow(), WM_CLOSE, 0, 0);
                            return true;
                        }},
                       [] { PostMessageW(openMessageBoxWindow(), WM_CLOSE, 0, 0); });
    MessageBoxW(owner, u"Busy", u"Quorvid", MB_OK);
    EXPECT_FALSE(script.timedOut());
    EXPECT_TRUE(listener.answered(1201));
    EXPECT_TRUE(listener.answered(1202));
}

enum class Named { Owner, Nothing, ChildOfOwner, OtherClientsWindow };

struct MalformedPing {
    const char* label;
    int format;
    const char* protocol;
    Named named;
};

void PrintTo(const MalformedPing& ping, std::ostream* out) {
    *out << ping.label;
}

const MalformedPing kMalformed[] = {
    {"NamesNoWindow", 32, "_NET_WM_PING", Named::Nothing},
    {"NamesAChildWindow", 32, "_NET_WM_PING", Named::ChildOfOwner},
    {"NamesAnotherClientsWindow", 32, "_NET_WM_PING", Named::OtherClientsWindow},
    {"EightBitItems", 8, "_NET_WM_PING", Named::Owner},
    {"AnotherProtocol", 32, "_NET_WM_SYNC_REQUEST", Named::Owner},
};

class MalformedPingTest : public PingTest, public testing::WithParamInterface<MalformedPing> {
protected:
    Window named() {
        switch (GetParam().named) {
        case Named::Owner:
            return ownerId();
        case Named::Nothing:
            return 0;
        case Named::ChildOfOwner:
            child = createPlainWindow(WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, owner);
            return xidFromHwnd(child);
        case Named::OtherClientsWindow:
            return XCreateSimpleWindow(listener.display(), DefaultRootWindow(listener.display()), 0,
                                       0, 10, 10, 0, 0, 0);
        }
        return 0;
    }

    void TearDown() override {
        DestroyWindow(child);
        PingTest::TearDown();
    }

    HWND child = nullptr;
};

// A proper ping sent after the malformed one is answered; an answer to the
// malformed one would have come first.
TEST_P(MalformedPingTest, IsNotAnswered) {
    const long protocol =
        static_cast<long>(XInternAtom(listener.display(), GetParam().protocol, False));
    listener.sendProtocolMessage(ownerId(), GetParam().format, protocol, 1301, named());
    listener.ping(ownerId(), 1302);
    ASSERT_TRUE(pumpUntilAnswered(1302));
    EXPECT_FALSE(listener.answered(1301));
}

INSTANTIATE_TEST_SUITE_P(Pings, MalformedPingTest, testing::ValuesIn(kMalformed),
                         [](const auto& ping) { return std::string(ping.param.label); });

} // namespace
