// Finds the reports of AddressSanitizer, LeakSanitizer, UndefinedBehavior-
// Sanitizer and ThreadSanitizer in what a program wrote on standard error.
#pragma once

#include <string>
#include <vector>

// The first line of every report in text, in order; empty when there is none.
std::vector<std::string> sanitizerReports(const std::string& text);
