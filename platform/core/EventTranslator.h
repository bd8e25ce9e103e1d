// X11 events into window messages. Internal to platform/; user-interface
// thread only.
#pragma once

#include "platform/messages.h"

#include <X11/Xlib.h>

// Reads every event already available from the connection and turns each
// into queued messages or direct calls. Never blocks.
void pumpX11Events(Display* display);
