// Internal to platform/: the entries of a live accelerator table.
#pragma once

#include "platform/accelerators.h"

#include <vector>

// Copies the table's entries; false for an unknown table. Any thread.
bool acceleratorEntries(HACCEL table, std::vector<ACCEL>& entries);
