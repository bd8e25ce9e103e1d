/*
 * Runs the thread's message queue over an X11 connection. A peek first pumps pending X events,
 * then takes a posted message, then WM_QUIT, then WM_PAINT, then a due WM_TIMER. Posted messages
 * sit in a deque under queueLock, and every post writes to an eventfd so that the poll in
 * waitForActivity wakes. A posted message for a window missing from the window table is forwarded
 * or dropped once it is reached. While the connection is lost, each peek forgets all windows and
 * yields WM_QUIT with code 1.
 */
#include "platform/core/MessageQueue.h"

#include "platform/core/DescriptorWatch.h"
#include "platform/core/EventTranslator.h"
#include "platform/core/InterProcess.h"
#include "platform/core/Keyboard.h"
#include "platform/core/Paint.h"
#include "platform/core/Timers.h"
#include "platform/core/WindowTable.h"
#include "platform/core/X11Connection.h"
#include "platform/kernel.h"

#include <cerrno>
#include <deque>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <vector>

namespace {

std::mutex queueLock;
std::deque<MSG> posted; // guarded by queueLock
// A pending quit is kept apart from the queue and is handed out only when no posted message
// matches; a second PostQuitMessage overwrites the code.
bool quitPosted = false;
int quitCode = 0;

int wakeDescriptor() {
    // Created once on first use; if eventfd fails the value is -1, and PostMessageW then refuses
    // every post.
    static const int fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    return fd;
}

void drainWake() {
    std::uint64_t count;
    // Reads until the nonblocking read fails on an empty counter.
    while (read(wakeDescriptor(), &count, sizeof count) > 0) {
    }
}

bool matches(const MSG& m, HWND window, UINT filterMin, UINT filterMax) {
    return (window == nullptr || m.hwnd == window) &&
           messageInFilter(m.message, filterMin, filterMax);
}

// A posted message for a window that is not ours: gone, or in another process.
bool dropOrForward(const MSG& m) {
    // The call returns false for thread messages and for windows of ours; a window of another
    // process that carries no mark makes postToOtherProcess fail, so the message is dropped.
    if (m.hwnd == nullptr || findWindow(m.hwnd) != nullptr)
        return false;
    postToOtherProcess(m.hwnd, m.message, m.wParam, m.lParam);
    return true;
}

bool takePosted(MSG* message, HWND window, UINT filterMin, UINT filterMax, bool remove) {
    std::unique_lock lock(queueLock);
    for (auto it = posted.begin(); it != posted.end();) {
        if (!matches(*it, window, filterMin, filterMax)) {
            ++it;
            continue;
        }
        const MSG m = *it;
        // The lock is released while forwarding, which calls X. The scan restarts from the
        // beginning because other threads may have changed the deque in the meantime.
        if (m.hwnd != nullptr && findWindow(m.hwnd) == nullptr) {
            it = posted.erase(it);
            lock.unlock();
            dropOrForward(m);
            lock.lock();
            it = posted.begin();
            continue;
        }
        if (remove) {
            posted.erase(it);
            // Only a removal advances GetKeyState; a peek without PM_REMOVE leaves it unchanged.
            keyMessageTaken(m);
        }
        *message = m;
        return true;
    }
    return false;
}

bool connectionLost() {
    return x11ConnectionLost();
}

MSG quitMessage(int code) {
    return MSG{nullptr, WM_QUIT, static_cast<WPARAM>(code), 0, messageTime(), {}};
}

bool peekInternal(MSG* message, HWND window, UINT filterMin, UINT filterMax, bool remove) {
    if (Display* display = currentX11Display())
        pumpX11Events(display);
    if (connectionLost()) {
        forgetAllWindows();
        reportX11ConnectionLoss();
        // Ending for a lost display is a failure, as under Xlib's own
        // handler; the program's exit code says so.
        *message = quitMessage(1);
        return true;
    }
    if (takePosted(message, window, filterMin, filterMax, remove))
        return true;
    if (quitPosted) {
        *message = quitMessage(quitCode);
        if (remove)
            quitPosted = false;
        return true;
    }
    if (messageInFilter(WM_PAINT, filterMin, filterMax) && takePaintMessage(window, message))
        return true;
    return messageInFilter(WM_TIMER, filterMin, filterMax) && takeDueTimer(window, message, remove);
}

// Sleeps until the X connection, the wake descriptor, extraFd, a watched
// descriptor or the next timer has something, and serves the watches that
// woke it.
void waitForActivity(int extraFd) {
    Display* display = currentX11Display();
    if (display != nullptr) {
        XFlush(display);
        // The flush may find the connection gone; the loop must see that now,
        // not wait on a descriptor that will never wake it.
        if (currentX11Display() != display || XEventsQueued(display, QueuedAlready) > 0)
            return;
    }
    std::vector<pollfd> fds{pollfd{wakeDescriptor(), POLLIN, 0}};
    if (display != nullptr)
        fds.push_back(pollfd{ConnectionNumber(display), POLLIN, 0});
    if (extraFd >= 0)
        fds.push_back(pollfd{extraFd, POLLIN, 0});
    const size_t firstWatch = fds.size();
    const std::vector<unsigned> watchIds = appendWatches(fds);
    // The timeout is the next timer's delay. On timeout nothing is served, and the caller's next
    // peek finds the timer due.
    if (poll(fds.data(), fds.size(), millisecondsToNextTimer()) <= 0)
        return;
    // Draining keeps the eventfd from staying readable, which would make every later poll return
    // at once.
    if (fds[0].revents & POLLIN)
        drainWake();
    serveWatches(fds.data() + firstWatch, watchIds);
}

} // namespace

bool messageInFilter(UINT message, UINT filterMin, UINT filterMax) {
    // Both bounds 0 match every message; (WM_PAINT, WM_PAINT) matches only WM_PAINT.
    return (filterMin == 0 && filterMax == 0) || (message >= filterMin && message <= filterMax);
}

DWORD messageTime() {
    return GetTickCount();
}

void wakeMessageLoop() {
    const std::uint64_t one = 1;
    while (write(wakeDescriptor(), &one, sizeof one) < 0 && errno == EINTR) {
    }
}

void enqueueMessage(const MSG& message) {
    {
        std::lock_guard lock(queueLock);
        posted.push_back(message);
    }
    wakeMessageLoop();
}

void enqueueMessageFirst(const MSG& message) {
    {
        std::lock_guard lock(queueLock);
        posted.push_front(message);
    }
    wakeMessageLoop();
}

BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (wakeDescriptor() < 0)
        return FALSE;
    // Other threads queue the message instead; it is forwarded when the loop reaches it through
    // dropOrForward.
    if (window != nullptr && isOtherClientsWindow(window)) {
        if (!isPrivateMessage(message))
            return FALSE;
        // Handed on at once where X may be called, so that a process that
        // posts and then ends, without running its loop again, still
        // delivers it.
        if (onConnectionThread())
            return postToOtherProcess(window, message, wParam, lParam) ? TRUE : FALSE;
    }
    enqueueMessage(MSG{window, message, wParam, lParam, messageTime(), {}});
    return TRUE;
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return PostMessageW(window, message, wParam, lParam);
}

void PostQuitMessage(int exitCode) {
    quitPosted = true;
    quitCode = exitCode;
    wakeMessageLoop();
}

BOOL PeekMessageW(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags) {
    if (message == nullptr)
        return FALSE;
    return peekInternal(message, window, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0)
               ? TRUE
               : FALSE;
}

BOOL GetMessageW(MSG* message, HWND window, UINT filterMin, UINT filterMax) {
    if (message == nullptr)
        return FALSE;
    serveReadyWatches();
    // FALSE is returned for WM_QUIT, including the one produced by a lost connection.
    while (!peekInternal(message, window, filterMin, filterMax, true))
        waitForActivity(-1);
    return message->message == WM_QUIT ? FALSE : TRUE;
}

LRESULT DispatchMessageW(const MSG* message) {
    if (message == nullptr)
        return 0;
    // Only a procedure given to SetTimer is called: lParam may be any number
    // someone posted.
    if (message->message == WM_TIMER && message->lParam != 0) {
        if (TIMERPROC procedure = timerProcedure(message->hwnd, message->wParam, message->lParam)) {
            procedure(message->hwnd, WM_TIMER, message->wParam, messageTime());
            return 0;
        }
    }
    return callWindowProcedure(message->hwnd, message->message, message->wParam, message->lParam);
}

LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window == nullptr)
        return 0;
    if (findWindow(window) != nullptr)
        return callWindowProcedure(window, message, wParam, lParam);
    // Any window missing from the table is tried as another process's window, which blocks until
    // it answers or times out.
    return sendToOtherProcess(window, message, wParam, lParam);
}

bool runNestedLoopWith(bool (*done)(void*), void* context, int extraFd,
                       bool (*filter)(MSG*, void*)) {
    MSG message;
    while (!done(context)) {
        // Ready watches are served before any message.
        if (serveReadyWatches())
            continue;
        if (!peekInternal(&message, nullptr, 0, 0, true)) {
            waitForActivity(extraFd);
            continue;
        }
        if (message.message == WM_QUIT) {
            // Posting the quit again lets the outer loop see it after this loop returns false.
            // This is skipped when the connection is lost, because every peek already yields
            // WM_QUIT.
            if (!x11ConnectionLost())
                PostQuitMessage(static_cast<int>(message.wParam));
            return false;
        }
        // A filter that returns true consumes the message; it is neither translated nor
        // dispatched.
        if (filter != nullptr && filter(&message, context))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return true;
}
