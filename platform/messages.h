// Messages: the queue of the user-interface thread, window procedures and
// timers. Message numbers and parameter packing are those of Windows.
#pragma once

#include "platform/types.h"

constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_ENABLE = 0x000A;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_GETTEXTLENGTH = 0x000E;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_CHILDACTIVATE = 0x0022;
constexpr UINT WM_MOUSEACTIVATE = 0x0021;
constexpr UINT WM_GETMINMAXINFO = 0x0024;
constexpr UINT WM_DRAWITEM = 0x002B;
constexpr UINT WM_SETFONT = 0x0030;
constexpr UINT WM_GETFONT = 0x0031;
constexpr UINT WM_WINDOWPOSCHANGING = 0x0046;
constexpr UINT WM_WINDOWPOSCHANGED = 0x0047;
constexpr UINT WM_NOTIFY = 0x004E;
constexpr UINT WM_CONTEXTMENU = 0x007B;
constexpr UINT WM_GETICON = 0x007F;
constexpr UINT WM_SETICON = 0x0080;
constexpr UINT WM_NCCREATE = 0x0081;
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_NCHITTEST = 0x0084;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCHAR = 0x0106;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_INITMENUPOPUP = 0x0117;
constexpr UINT WM_ENTERIDLE = 0x0121;
constexpr UINT WM_CTLCOLORSTATIC = 0x0138;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_CAPTURECHANGED = 0x0215;
constexpr UINT WM_DROPFILES = 0x0233;
constexpr UINT WM_MOUSELEAVE = 0x02A3;
constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_APP = 0x8000;

// WM_SYSCOMMAND commands.
constexpr WPARAM SC_SIZE = 0xF000;
constexpr WPARAM SC_MOVE = 0xF010;
constexpr WPARAM SC_MINIMIZE = 0xF020;
constexpr WPARAM SC_MAXIMIZE = 0xF030;
constexpr WPARAM SC_CLOSE = 0xF060;
constexpr WPARAM SC_RESTORE = 0xF120;

// WM_SETCURSOR / WM_NCHITTEST hit-test codes.
constexpr LRESULT HTCLIENT = 1;

// PeekMessageW options.
constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;

// The message loop. These run on the user-interface thread (the thread that
// made the first window or first took a message), except PostMessageW and
// PostMessageA, which any thread may call.

// Opens the connection to the X display named by $DISPLAY, with Xlib set up
// for threads first, as the engine's video output needs. False when no
// display can be opened. Call before the engine starts; once the connection
// is open, later calls only answer true.
bool openDisplay();

// Waits without spinning (in poll() on the X connection, a wake-up
// descriptor and the watched descriptors, below) until a message for the
// window (null: any) within the filter range (0, 0: all) is there. Posted
// messages and input come first in the order they arrived, then WM_PAINT
// for windows with an invalid region, then WM_TIMER. Returns 0 for WM_QUIT,
// and also (with WM_QUIT in the message, its wParam 1) when the connection to
// the X server is lost; otherwise non-zero.
BOOL GetMessageW(MSG* message, HWND window, UINT filterMin, UINT filterMax);
// As GetMessageW, but returns FALSE at once when nothing is there.
// PM_REMOVE takes the message off the queue; WM_PAINT and WM_TIMER are only
// taken by their processing, as on Windows.
BOOL PeekMessageW(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);
// Adds WM_CHAR (WM_SYSCHAR) after a WM_KEYDOWN (WM_SYSKEYDOWN) that types a
// character. TRUE when the message was a key message.
BOOL TranslateMessage(const MSG* message);
// Calls the window procedure of the message's window, or the timer callback
// of a WM_TIMER whose lParam is the callback SetTimer was given for that
// window and id (any other WM_TIMER goes to the window procedure). 0 for a
// window that no longer exists.
LRESULT DispatchMessageW(const MSG* message);
// Makes the loop return 0 once the messages posted so far are handled.
void PostQuitMessage(int exitCode);
// Any thread. Queues the message and wakes the loop. A message for a window
// that is gone by the time it is taken is dropped. One for a window of
// another process of this program is handed to that process when it lies in
// the private range (WM_APP to 0xBFFF, parameters as plain 32-bit numbers):
// at once on the user-interface thread, so that it leaves even if the
// process ends right after; from another thread when the loop takes it.
// FALSE when the message cannot be queued, is outside that range and meant
// for another client's window, or, handed on at once, the window is not a
// live window of this program.
BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// PostMessageW under its other name: a posted message carries no text to
// convert, so the two are one and the same.
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Calls the window procedure directly for the program's own windows. For a
// top-level window of another process of this program on the display, a
// round trip of X11 client messages (wParam and lParam travel as 32 bits)
// answered by that process's loop, waiting at most kSendMessageTimeoutMs;
// 0 when it does not answer in time, and at once for null, dead and foreign
// windows. Only the private range (WM_APP to 0xBFFF) crosses processes:
// other messages to another process yield 0 at once, and a request from
// another process for one of them is answered 0 without being handled.
LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
constexpr int kSendMessageTimeoutMs = 3000;
LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
// What a window procedure does with messages it does not handle: WM_CLOSE
// destroys the window, WM_SETTEXT/WM_GETTEXT keep the text, WM_SETCURSOR
// sets the class cursor, WM_CONTEXTMENU goes up to the parent, WM_PAINT
// validates, WM_ERASEBKGND fills with the class brush, WM_SYSCOMMAND
// maximises, minimises, restores or closes; 0 for the rest.
LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Timers. WM_TIMER comes through the queue (id in wParam, callback in lParam)
// about every period; late ticks coalesce into one, never a backlog. With a
// window, SetTimer returns id (replacing a timer of the same id); without one
// it picks a fresh id. 0 on failure. A zero period counts as 1 ms.
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT milliseconds, TIMERPROC callback);
BOOL KillTimer(HWND window, UINT_PTR id);

// Descriptors watched by the message loop (a session-bus connection, say).
// User-interface thread only. While the loop waits, in GetMessageW and in
// the nested loops of the message box, dialogs, menus and the Open dialog,
// it also waits for the asked events (POLLIN, POLLPRI, POLLOUT of <poll.h>;
// none: only for an error or hang-up) on each watched descriptor. When
// poll() reports one, the loop calls the callback on the user-interface
// thread with the events reported, then goes on waiting. A loop that never
// runs out of messages still looks at its watches, without waiting, before
// each message it takes; PeekMessageW serves none. The callback should take
// what made the descriptor ready (read the data): a descriptor left ready
// calls it again at once.
//
// A callback is never re-entered for its own watch: while it runs, even
// inside a nested loop it starts, that watch waits; other watches are
// served. On POLLERR, POLLHUP or POLLNVAL (the descriptor was closed while
// watched) the callback is called once with those bits (with POLLIN too
// when it was asked and data is left to read), then the watch is dropped:
// a dead descriptor never wakes the loop again. Remove the watch before
// closing the descriptor yourself, since a new descriptor may reuse the
// number.
//
// Returns the watch's id, never 0; 0 for a negative descriptor, no
// callback or other events asked.
using DescriptorCallback = void (*)(int fd, short events, void* context);
unsigned watchDescriptor(int fd, short events, DescriptorCallback callback, void* context);
// Ends the watch: its callback is not called from here on, even for events
// poll() has already reported. A callback may remove any watch, its own
// included. False when the id is not watched (never was, removed, dropped).
bool unwatchDescriptor(unsigned id);

// Nested loops for modal windows (message box, menus, dialogs, file chooser):
// gets and dispatches messages, timers and painting included, until done()
// returns true (checked before each wait and after each message) or the
// loop must end. When extraFd is not -1 the wait also wakes when it becomes
// readable; done() is then asked again. A WM_QUIT met here is posted again
// for the outer loop and ends this one. Returns false when the loop ended
// for WM_QUIT or a lost connection rather than done(). The filter, if set,
// sees each message first and returns true to swallow it (a modal
// dialog's keyboard handling, accelerators).
template <typename Done>
bool runNestedLoop(Done done, int extraFd = -1);
bool runNestedLoopWith(bool (*done)(void*), void* context, int extraFd,
                       bool (*filter)(MSG*, void*) = nullptr);

template <typename Done>
bool runNestedLoop(Done done, int extraFd) {
    return runNestedLoopWith([](void* context) { return (*static_cast<Done*>(context))(); }, &done,
                             extraFd);
}
