// Internal to platform/: what the dialog manager keeps per dialog window.
// User-interface thread only.
#pragma once

#include "platform/dialogs.h"

struct DialogState {
    HFONT font = nullptr; // owned: deleted with the dialog
    int baseX = 0;        // dialog base units of the font, in pixels
    int baseY = 0;
    bool ended = false;
    INT_PTR result = 0;
};

// The state of a dialog window; null for other windows.
DialogState* dialogState(HWND dialog);
DialogState& addDialogState(HWND dialog);

// The dialog window class's procedure, registered on first use.
void ensureDialogClass();
