// Drives a modal window from inside its nested loop: a thread timer runs the
// test's steps in order, each until it reports done, and gives up (closing
// whatever is open through the step's escape hatch) after ten seconds.
#pragma once

#include "tests/platform/WindowTestSupport.h"

#include <X11/Xutil.h>
#include <chrono>
#include <functional>
#include <vector>

class ModalScript {
public:
    using Step = std::function<bool()>;

    // abandon is called once when the steps run out of time.
    ModalScript(std::vector<Step> steps, std::function<void()> abandon)
        : steps_(std::move(steps)), abandon_(std::move(abandon)),
          deadline_(std::chrono::steady_clock::now() + std::chrono::seconds(10)) {
        current() = this;
        timer_ = SetTimer(nullptr, 0, 15, &ModalScript::tick);
    }
    ~ModalScript() {
        KillTimer(nullptr, timer_);
        current() = nullptr;
    }
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    bool finished() const { return next_ == steps_.size(); }
    bool timedOut() const { return timedOut_; }

private:
    static ModalScript*& current() {
        static ModalScript* script = nullptr;
        return script;
    }
    static void tick(HWND, UINT, UINT_PTR, DWORD) {
        if (ModalScript* script = current())
            script->advance();
    }
    void advance() {
        if (timedOut_ || running_)
            return; // a step that pumps messages must not run again inside itself
        if (std::chrono::steady_clock::now() > deadline_) {
            timedOut_ = true;
            abandon_();
            return;
        }
        running_ = true;
        if (next_ < steps_.size() && steps_[next_]())
            ++next_;
        running_ = false;
    }

    std::vector<Step> steps_;
    std::function<void()> abandon_;
    std::chrono::steady_clock::time_point deadline_;
    size_t next_ = 0;
    UINT_PTR timer_ = 0;
    bool timedOut_ = false;
    bool running_ = false;
};

// A shown owner window of a class that records its messages, for a modal
// window to run over, and real input; the pointer goes back to the corner
// afterwards.
class ModalOwnerTest : public ::testing::Test {
protected:
    ModalOwnerTest(LPCWSTR className, RECT ownerRect) : className_(className), rect_(ownerRect) {}

    void SetUp() override {
        ASSERT_NE(x11Display(), nullptr) << "run the tests through scripts/test";
        registerRecordingClass(className_);
        received().clear();
        owner = makeShownWindow(className_, rect_.left, rect_.top, rect_.right - rect_.left,
                                rect_.bottom - rect_.top);
    }
    void TearDown() override {
        DestroyWindow(owner);
        input.moveTo(0, 0);
    }

    HWND owner = nullptr;
    FakeInput input;

private:
    LPCWSTR className_;
    RECT rect_;
};

// The colour of a screen pixel, as COLORREF.
inline COLORREF screenPixel(int x, int y) {
    Display* display = x11Display();
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr)
        return 0xFFFFFFFFU;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return RGB(static_cast<BYTE>(pixel >> 16), static_cast<BYTE>(pixel >> 8),
               static_cast<BYTE>(pixel));
}
