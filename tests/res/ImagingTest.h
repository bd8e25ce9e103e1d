// A table test with the imaging interface started around each case.
#pragma once

#include "platform/imaging.h"

#include <gtest/gtest.h>

template <typename Case>
class ImagingTest : public testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        Gdiplus::GdiplusStartupInput input;
        ASSERT_EQ(Gdiplus::GdiplusStartup(&token, &input, nullptr), Gdiplus::Ok);
    }
    void TearDown() override { Gdiplus::GdiplusShutdown(token); }

    ULONG_PTR token = 0;
};
