// The queue of the user-interface thread and its wait. Internal to platform/.
#pragma once

#include "platform/messages.h"

// Any thread: appends a message and wakes the loop.
void enqueueMessage(const MSG& message);
// Any thread: puts a message ahead of all others (TranslateMessage's
// characters come right after their key).
void enqueueMessageFirst(const MSG& message);
// Any thread: wakes a loop waiting in poll().
void wakeMessageLoop();
// The message's filter test, as GetMessageW applies it.
bool messageInFilter(UINT message, UINT filterMin, UINT filterMax);
// The time stamp of messages: GetTickCount().
DWORD messageTime();
