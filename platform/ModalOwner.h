// Internal to platform/: what the modal windows (dialog boxes, the message
// box) share. User-interface thread only.
#pragma once

#include "platform/types.h"

// Disables the owner while a modal window is open, and gives it back its
// input and focus afterwards, unless it was disabled before or is gone.
class ModalOwner {
public:
    explicit ModalOwner(HWND owner);
    ~ModalOwner(); // calls restore()
    ModalOwner(const ModalOwner&) = delete;
    ModalOwner& operator=(const ModalOwner&) = delete;
    // Enables the owner again (before the modal window goes, so that the
    // owner is what gets activated) and focuses it or its old focus child.
    void restore();

private:
    HWND owner_;
    HWND focus_;
    bool wasDisabled_;
    bool restored_ = false;
};

// The top-level window of the handle when it is one of the program's
// windows, else null.
HWND modalOwnerOf(HWND window);

// Places a top-level window of the size centred on the owner (on the work
// area without one), kept inside the work area. Returns its top-left corner.
POINT centredPosition(HWND owner, int width, int height);

// A new font as the system's message font; the caller deletes it.
HFONT createMessageFont();

// Marks the top-level window as a dialog of its owner for the window manager
// (WM_TRANSIENT_FOR and the dialog window type).
void markAsDialogOf(HWND window, HWND owner);
