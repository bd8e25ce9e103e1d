// Window timers. Internal to platform/; user-interface thread only.
#pragma once

#include "platform/messages.h"

// Milliseconds until the next timer is due (0 when one is due), or -1 when
// there is no timer.
int millisecondsToNextTimer();
// A WM_TIMER for a due timer of the window (null: any). When remove is set,
// the timer's next tick is one period from now, whatever it missed.
bool takeDueTimer(HWND window, MSG* message, bool remove);
// The procedure SetTimer was given for the window's timer id, when lParam
// names it; otherwise null (a WM_TIMER posted with a made-up lParam).
TIMERPROC timerProcedure(HWND window, UINT_PTR id, LPARAM lParam);
// Kills the window's timers (the window is being destroyed).
void killWindowTimers(HWND window);
