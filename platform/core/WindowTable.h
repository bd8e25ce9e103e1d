// The program's window records and classes, keyed by X11 window id. Internal
// to platform/: the window-state, drawing, dialog and control areas read and
// update records here. User-interface thread only.
#pragma once

#include "platform/core/AreaState.h"
#include "platform/window.h"

#include <X11/Xlib.h>
#include <memory>
#include <string>
#include <vector>

struct WindowClass {
    std::u16string name;
    WNDCLASSEXW info{}; // lpszClassName points into name
    bool builtIn = false;
};

struct WindowRecord {
    HWND handle = nullptr;
    const WindowClass* windowClass = nullptr; // classes are never freed while used
    WNDPROC procedure = nullptr;
    LONG style = 0;
    LONG exStyle = 0;
    HWND parent = nullptr; // the X parent for WS_CHILD windows, else the owner
    LONG_PTR id = 0;
    HINSTANCE instance = nullptr;
    LONG_PTR userData = 0;
    LONG_PTR dialogSlots[3] = {}; // DWLP_MSGRESULT, DWLP_DLGPROC, DWLP_USER
    std::u16string text;
    HFONT font = nullptr;
    HCURSOR cursor = nullptr;   // shown over the window (class cursor or SetCursor)
    HICON icons[2] = {};        // ICON_SMALL, ICON_BIG, as WM_SETICON gave them
    std::vector<HWND> children; // WS_CHILD windows, in creation order
    bool destroying = false;
    // Painting: the bounding box of what needs repainting, in client pixels.
    bool invalid = false;
    bool erase = false;
    RECT invalidRect{};
    // Input.
    DWORD lastClickTime = 0;
    // Each area's state, in a slot of its own that only that area fills.
    std::unique_ptr<AreaState> control;   // the button or tooltip behind a control
    std::unique_ptr<AreaState> dialog;    // dialog windows
    std::unique_ptr<AreaState> toolWatch; // tooltips watching this window's mouse
    std::unique_ptr<AreaState> placement; // window state: normal rectangle, icons, reports
    bool acceptsDrops = false;            // DragAcceptFiles
};

// The record of one of the program's windows, or null (also for null).
WindowRecord* findWindow(HWND window);
// The state in the area's slot of one of the program's windows, made on
// first use; null when the window is not (or no longer) one of ours, or when
// the slot holds another area's type.
template <typename State>
State* areaState(HWND window, std::unique_ptr<AreaState> WindowRecord::*slot) {
    WindowRecord* record = findWindow(window);
    if (record == nullptr)
        return nullptr;
    std::unique_ptr<AreaState>& owned = record->*slot;
    if (!owned)
        owned = std::make_unique<State>();
    return dynamic_cast<State*>(owned.get());
}

// As areaState, for callers that want a reference: a window that is not one
// of ours gets a blank State that nothing keeps.
template <typename State>
State& areaStateOrBlank(HWND window, std::unique_ptr<AreaState> WindowRecord::*slot) {
    if (State* kept = areaState<State>(window, slot))
        return *kept;
    static State blank;
    blank = State{};
    return blank;
}

// The state in the slot when the window has one, else null; makes nothing.
template <typename State>
State* existingAreaState(HWND window, std::unique_ptr<AreaState> WindowRecord::*slot) {
    WindowRecord* record = findWindow(window);
    return record == nullptr ? nullptr : dynamic_cast<State*>((record->*slot).get());
}

// The nearest ancestor (or the window itself) without WS_CHILD.
HWND topLevelOf(HWND window);
// Every live window of the program, parents before children.
std::vector<HWND> allWindows();

// Registers a built-in class: replaces the entry of that name, which need
// not be registered yet. The controls area calls it from
// registerControlClasses().
void registerBuiltInClass(const WNDCLASSEXW& windowClass);
// The record every class of the layer starts from: the procedure, the class
// style and the arrow cursor.
WNDCLASSEXW builtInClassRecord(LPCWSTR name, WNDPROC procedure, UINT style = 0);
// Called once, on the first class lookup. The controls area defines it
// (ControlClasses.cpp: static, button, tooltip).
void registerControlClasses();
const WindowClass* findClass(LPCWSTR name);

// DefWindowProcW's handling of WM_SETTEXT, WM_GETTEXT and WM_GETTEXTLENGTH
// on the record's text (WindowSlots.cpp).
LRESULT defaultTextMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Calls the window procedure; 0 when the window is gone.
LRESULT callWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Adds or drops a record; window.cpp does this around the X window's life.
WindowRecord* addWindowRecord(HWND window);
void removeWindowRecord(HWND window);
// The X server reports the window destroyed (DestroyNotify). Nothing to do
// after our own DestroyWindow; when another client destroyed it, the window
// is destroyed as by DestroyWindow, without further X requests on it.
void windowDestroyedOnServer(HWND window);

// Forgets every window (the X connection is lost) without messages.
void forgetAllWindows();

// The X event mask every window of the program selects.
constexpr long kWindowEventMask = KeyPressMask | KeyReleaseMask | ButtonPressMask |
                                  ButtonReleaseMask | PointerMotionMask | ExposureMask |
                                  StructureNotifyMask | SubstructureNotifyMask | FocusChangeMask |
                                  EnterWindowMask | LeaveWindowMask | PropertyChangeMask;
