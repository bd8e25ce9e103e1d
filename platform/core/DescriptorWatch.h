// The descriptors watched by the message loop's wait. Internal to platform/;
// user-interface thread only.
#pragma once

#include "platform/messages.h"

#include <poll.h>
#include <vector>

// Appends an entry for each watch that may be served now (not one whose
// callback is running) and returns their ids, in the same order.
std::vector<unsigned> appendWatches(std::vector<pollfd>& fds);
// Calls the callbacks of the watches whose entries poll() filled in, one
// entry per id, and drops those that reported an error or hang-up. True
// when a callback ran.
bool serveWatches(pollfd* entries, const std::vector<unsigned>& ids);
// Serves the watches that are ready now, without waiting. True when a
// callback ran.
bool serveReadyWatches();
