#pragma once

#include <string>

#include "journal/Change.h"
#include "journal/Journal.h"

namespace cli {

// "command 12 (set, 2026-12-15 10:04:31, 3 files)"
std::string Describe(const journal::CommandSummary& command);
// Why a file was not put back, in English, its names' control characters escaped.
std::string ReasonText(const journal::FileOutcome& file);
// Local time as "YYYY-MM-DD HH:MM:SS".
std::string LocalTime(std::int64_t secondsSinceEpoch);

}  // namespace cli
