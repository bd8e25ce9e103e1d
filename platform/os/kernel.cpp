/*
 * Provides Windows timing, event, debug-output and version calls on top of the C++ standard
 * library and POSIX. An event is an Event allocated with new, and its KernelObject address is its
 * handle. SetEvent, ResetEvent and WaitForSingleObject recover the event with KernelObject::from.
 * CloseHandle deletes any KernelObject through its virtual destructor, so it ends folder searches
 * as well as events.
 */
#include "platform/kernel.h"

#include "platform/os/Os.h"
#include "platform/text.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <sys/utsname.h>
#include <thread>

namespace {

class Event final : public KernelObject {
public:
    Event(bool manualReset, bool signalled) : manualReset_(manualReset), signalled_(signalled) {}

    void set() {
        {
            std::lock_guard lock(mutex_);
            signalled_ = true;
        }
        // The flag is set under the lock and the notify follows after the lock is released. A
        // manual-reset event stays signalled, so all waiters are woken. An auto-reset event wakes
        // one waiter, which clears the flag.
        if (manualReset_)
            changed_.notify_all();
        else
            changed_.notify_one();
    }

    void reset() {
        std::lock_guard lock(mutex_);
        signalled_ = false;
    }

    bool wait(DWORD milliseconds) {
        std::unique_lock lock(mutex_);
        // The predicate covers spurious wakeups and a signal set before the wait began.
        auto isSignalled = [this] { return signalled_; };
        if (milliseconds == INFINITE)
            changed_.wait(lock, isSignalled);
        else if (!changed_.wait_for(lock, std::chrono::milliseconds(milliseconds), isSignalled))
            return false;
        // Consuming the signal under the same lock lets only one waiter through per signalled
        // state. Two SetEvent calls made before any wait therefore release a single waiter.
        if (!manualReset_)
            signalled_ = false;
        return true;
    }

private:
    const bool manualReset_;
    bool signalled_;
    std::mutex mutex_;
    std::condition_variable changed_;
};

} // namespace

DWORD GetTickCount() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
    // Truncation to 32 bits wraps every 2^32 ms, about 49.7 days. The epoch is steady_clock's own,
    // so only differences between ticks are meaningful.
    return static_cast<DWORD>(ms);
}

void Sleep(DWORD milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

HANDLE CreateEventW(LPVOID, BOOL manualReset, BOOL initialState, LPCWSTR name) {
    // Named events are not supported; any name gives a null handle.
    if (name != nullptr)
        return nullptr;
    return (new Event(manualReset != FALSE, initialState != FALSE))->handle();
}

BOOL SetEvent(HANDLE handle) {
    Event* event = KernelObject::from<Event>(handle);
    if (event == nullptr)
        return FALSE;
    event->set();
    return TRUE;
}

BOOL ResetEvent(HANDLE handle) {
    Event* event = KernelObject::from<Event>(handle);
    if (event == nullptr)
        return FALSE;
    event->reset();
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    Event* event = KernelObject::from<Event>(handle);
    if (event == nullptr)
        return WAIT_FAILED;
    return event->wait(milliseconds) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

BOOL CloseHandle(HANDLE handle) {
    KernelObject* object = KernelObject::from<KernelObject>(handle);
    if (object == nullptr)
        return FALSE;
    delete object;
    return TRUE;
}

void OutputDebugStringW(LPCWSTR text) {
    if (text == nullptr)
        return;
    OutputDebugStringA(toValidUtf8(text).c_str());
}

void OutputDebugStringA(LPCSTR text) {
    if (text == nullptr)
        return;
    std::fwrite(text, 1, std::strlen(text), stderr);
    // The flush makes the text appear at once, even if stderr is buffered.
    std::fflush(stderr);
}

BOOL GetVersionExW(OSVERSIONINFOW* info) {
    // As with the Windows call, the caller must set dwOSVersionInfoSize first; any other size is
    // refused.
    if (info == nullptr || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOW))
        return FALSE;
    unsigned major = 0, minor = 0, patch = 0;
    utsname name{};
    if (uname(&name) == 0)
        std::sscanf(name.release, "%u.%u.%u", &major, &minor, &patch);
    *info = {sizeof(OSVERSIONINFOW), major, minor, patch, VER_PLATFORM_WIN32_NT, {}};
    return TRUE;
}
