// A plain top-level window for the user-interface tests, made for each test
// and destroyed after it.
#pragma once

#include "platform/messages.h"
#include "platform/window.h"
#include "platform/window_state.h"
#include "tests/support/PlainWindow.h"

#include <gtest/gtest.h>

class TopLevelWindowTest : public testing::Test {
protected:
    void SetUp() override {
        window =
            createPlainWindow(WS_OVERLAPPEDWINDOW, 10, 10, 400, 300, nullptr, nullptr, u"window");
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override { DestroyWindow(window); }

    static SIZE clientSize(HWND of) {
        RECT rect{};
        GetClientRect(of, &rect);
        return {rect.right - rect.left, rect.bottom - rect.top};
    }
    static RECT windowRect(HWND of) {
        RECT rect{};
        GetWindowRect(of, &rect);
        return rect;
    }

    HWND window = nullptr;
};
