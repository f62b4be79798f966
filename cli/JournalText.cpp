/*
 * Puts journal entries into words for messages: times, failure reasons and one-line summaries of
 * commands.
 */
#include "cli/JournalText.h"

#include <ctime>

#include "cli/TagText.h"

namespace cli {

std::string LocalTime(std::int64_t secondsSinceEpoch) {
  const auto time = static_cast<std::time_t>(secondsSinceEpoch);
  std::tm local{};
  // "?" is what remains when the time cannot be converted; a four-digit year needs 19 characters
  // and the final zero, well within the 32.
  char text[32] = "?";
  if (localtime_r(&time, &local) != nullptr) {
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  }
  return text;
}

std::string ReasonText(const journal::FileOutcome& file) {
  return journal::EnglishReason(file.failure, EscapeControls(file.detail));
}

std::string Describe(const journal::CommandSummary& command) {
  return "command " + std::to_string(command.id) + " (" + command.name + ", " +
         LocalTime(command.startedAt) + ", " + std::to_string(command.fileCount) +
         (command.fileCount == 1 ? " file)" : " files)");
}

}  // namespace cli
