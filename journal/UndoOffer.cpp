/*
 * Words the undo of a journalled command in French and carries it out. The question and the
 * recovery report name a command through one helper, so both show its name, local start time and
 * file count alike. An undo returns its failures with a map of the renames it reversed.
 */
#include "journal/UndoOffer.h"

#include <ctime>
#include <set>

#include "journal/Revert.h"

namespace journal {

namespace {

std::string LocalDate(std::int64_t seconds) {
  const auto time = static_cast<std::time_t>(seconds);
  std::tm local{};
  // Stays "?" when the time cannot be converted; a date with a four-digit year takes 19 characters
  // plus the final zero.
  char text[32] = "?";
  if (localtime_r(&time, &local) != nullptr) {
    std::strftime(text, sizeof text, "%d/%m/%Y %H:%M:%S", &local);
  }
  return text;
}

std::string Files(int count) {
  return std::to_string(count) + (count == 1 ? " fichier" : " fichiers");
}

std::string Named(const CommandSummary& command) {
  // A hex escape swallows every hex digit after it, so a letter from a to f must not follow one
  // directly.
  return "\xC2\xAB " + command.name + " \xC2\xBB du " + LocalDate(command.startedAt) + " (" +
         Files(command.fileCount) + ")";
}

}  // namespace

std::optional<UndoOffer> OfferUndo(Journal& journal, bool renames) {
  const std::optional<CommandSummary> command = journal.LastFinished(renames);
  if (!command) return std::nullopt;
  return UndoOffer{*command, "Annuler la commande " + Named(*command) +
                                 " ? Les fichiers reprendront leur \xC3\xA9tat d'avant."};
}

UndoResult UndoCommand(Journal& journal, mpeg::platform::FileSystem& files, std::int64_t id) {
  UndoResult result;
  std::set<std::string> left;  // files not put back keep their new names
  for (FileOutcome& file : journal.Undo(id, files)) {
    if (file.reverted) continue;
    // The path is copied before the move below takes it from the outcome.
    left.insert(file.path);
    result.failures.push_back(std::move(file));
  }
  for (const Change& change : journal.Changes(id)) {
    // Outcomes are matched by old path: a.mp3 renamed to b.mp3 gives b.mp3 -> a.mp3, unless a.mp3
    // is among the failures.
    if (change.kind == Change::Kind::kRename && left.count(change.path) == 0) {
      result.oldNames[change.newPath] = change.path;
    }
  }
  return result;
}

std::string FrenchReason(const FileOutcome& file) {
  if (file.failure == RevertFailure::kChangedByOther) {
    return "modifi\xC3\xA9 par un autre programme depuis ; laiss\xC3\xA9 tel quel";
  }
  return file.reason;
}

std::string RecoveryReport(
    const std::vector<std::pair<CommandSummary, std::vector<FileOutcome>>>& recovered) {
  std::string text;
  for (const auto& [command, files] : recovered) {
    text +=
        "La commande " + Named(command) +
        " a \xC3\xA9t\xC3\xA9 interrompue ; ses fichiers ont repris leur \xC3\xA9tat d'avant :\n";
    for (const FileOutcome& file : files) {
      text += file.path + (file.reverted ? "" : " : " + FrenchReason(file)) + "\n";
    }
  }
  return text;
}

}  // namespace journal
