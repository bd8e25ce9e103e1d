/*
 * Checks the platform's kernel object calls. Events made with CreateEventW are waited on, set,
 * reset and closed, alone, across threads and used as a lock; the arguments after the security
 * pointer are manual reset, initially signalled and a name. Missing or foreign handles must make
 * these calls fail, and GetTickCount, OutputDebugStringW and GetVersionExW are checked against the
 * system.
 */
#include "platform/files.h"
#include "platform/kernel.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <sys/utsname.h>
#include <thread>

namespace {

TEST(Event, AutoResetEventLetsOneWaitThrough) {
    // Auto reset and signalled at the start: the first wait takes the signal, so the 20 ms wait
    // times out until SetEvent signals again.
    const HANDLE event = CreateEventW(nullptr, FALSE, TRUE, nullptr);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(event, 20), WAIT_TIMEOUT);
    EXPECT_TRUE(SetEvent(event));
    EXPECT_EQ(WaitForSingleObject(event, INFINITE), WAIT_OBJECT_0);
    EXPECT_TRUE(CloseHandle(event));
}

TEST(Event, ManualResetEventStaysSignalledUntilReset) {
    const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    SetEvent(event);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    ResetEvent(event);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    CloseHandle(event);
}

TEST(Event, UnboundedWaitEndsWhenAnotherThreadSignals) {
    const HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    std::thread signaller([event] {
        Sleep(30);
        SetEvent(event);
    });
    EXPECT_EQ(WaitForSingleObject(event, INFINITE), WAIT_OBJECT_0);
    signaller.join();
    CloseHandle(event);
}

// An auto reset event that starts signalled lets one thread past each wait until SetEvent is
// called; reaching 20000 after two runs of 10000 shows that no increment was lost.
TEST(Event, AsMutexKeepsTwoThreadsApart) {
    const HANDLE lock = CreateEventW(nullptr, FALSE, TRUE, nullptr);
    int counter = 0;
    auto work = [&] {
        for (int i = 0; i < 10000; ++i) {
            WaitForSingleObject(lock, INFINITE);
            ++counter;
            SetEvent(lock);
        }
    };
    std::thread other(work);
    work();
    other.join();
    EXPECT_EQ(counter, 20000);
    CloseHandle(lock);
}

TEST(Event, WrongOrMissingHandlesFailCleanly) {
    // Named events are refused.
    EXPECT_EQ(CreateEventW(nullptr, FALSE, FALSE, u"named"), nullptr);
    EXPECT_FALSE(SetEvent(nullptr));
    EXPECT_FALSE(CloseHandle(nullptr));
    EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));
    EXPECT_EQ(WaitForSingleObject(nullptr, 0), WAIT_FAILED);

    WIN32_FIND_DATAW found;
    // A search of the root folder yields a live handle of another kind for the wait to reject.
    const HANDLE search = FindFirstFileW(u"/*", &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_EQ(WaitForSingleObject(search, 0), WAIT_FAILED); // a search is not an event
    EXPECT_TRUE(CloseHandle(search));
}

TEST(TickCount, AdvancesAtLeastBySleptTime) {
    const DWORD start = GetTickCount();
    Sleep(50);
    // For example, a start of 0xFFFFFFF0 and a later count of 0x00000020 give 0x30, that is 48 ms;
    // the upper bound rejects a count that jumped.
    const DWORD elapsed = GetTickCount() - start; // wraps correctly as unsigned
    EXPECT_GE(elapsed, 50u);
    EXPECT_LT(elapsed, 60000u);
}

TEST(DebugOutput, WritesTheLineToStandardError) {
    testing::internal::CaptureStderr();
    // The expected bytes are é in UTF-8, followed by the replacement character in place of the
    // lone surrogate; the null call adds nothing.
    OutputDebugStringW(u"handleProc: \u00e9v\xdcff\n");
    OutputDebugStringW(nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "handleProc: \xc3\xa9v\xef\xbf\xbd\n");
}

} // namespace

namespace {

TEST(VersionQuery, ReportsTheKernelReleaseAndChecksTheRecordSize) {
    OSVERSIONINFOW info{};
    EXPECT_FALSE(GetVersionExW(&info)); // size not set
    EXPECT_FALSE(GetVersionExW(nullptr));
    info.dwOSVersionInfoSize = sizeof info;
    ASSERT_TRUE(GetVersionExW(&info));
    utsname name{};
    ASSERT_EQ(uname(&name), 0);
    unsigned major = 0, minor = 0;
    // A release beginning "6.8" parses to major 6 and minor 8.
    ASSERT_EQ(std::sscanf(name.release, "%u.%u", &major, &minor), 2);
    EXPECT_EQ(info.dwMajorVersion, major);
    EXPECT_EQ(info.dwMinorVersion, minor);
    EXPECT_EQ(info.dwPlatformId, VER_PLATFORM_WIN32_NT);
}

} // namespace
