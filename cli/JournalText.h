#pragma once

#include <string>

#include "journal/Change.h"

namespace cli {

// "command 12 (set, 2026-12-15 10:04:31, 3 files)"
std::string Describe(const journal::CommandSummary& command);
// Local time as "YYYY-MM-DD HH:MM:SS".
std::string LocalTime(std::int64_t secondsSinceEpoch);

}  // namespace cli
