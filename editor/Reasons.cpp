/*
 * Turns the reason codes of commands, and the English reasons of the journal, into the French
 * phrases the window shows. A code is sorted by cmds::RefusalOf, and one without a wording of its
 * own ends in SystemMessage. The row variant puts the load reason in brackets where there is one.
 * Journal reasons arrive as text instead, so they are looked up by their beginning in a constant
 * table. The functions share no changing state and can be called in any order.
 */
#include "Reasons.h"

#include <string_view>

#include "FailureSummary.h"
#include "commands/ReadCheck.h"

QString FrenchReason(int code) {
  switch (cmds::RefusalOf(code)) {
    case cmds::Refusal::kNoMpegAudio:
      return QStringLiteral("aucun audio MPEG");
    case cmds::Refusal::kChangedSinceRead:
      return QStringLiteral("modifié depuis sa lecture");
    case cmds::Refusal::kReadOnly:
      return QStringLiteral("lecture seule");
    case cmds::Refusal::kPassedOver:
      return QStringLiteral("passé au chargement");
    case cmds::Refusal::kTextNotFitted:
      return QStringLiteral("texte non adapté au tag (module ICU introuvable)");
    // These two leave the switch for the SystemMessage fallback below, which receives the code
    // unchanged.
    case cmds::Refusal::kNone:
    case cmds::Refusal::kSystemError:
      break;
  }
  return SystemMessage(code);
}

QString FrenchLoadReason(int code) {
  // Only this code gets a wording of its own; a code that FrenchReason words as a refusal goes to
  // SystemMessage here.
  if (code == cmds::kErrorNoMpegAudio) return FrenchReason(code);
  return SystemMessage(code);
}

QString FrenchRowReason(int code, int loadCode) {
  // With loadCode 0 there is no cause to put in the brackets, so the plain wording is used.
  if (code == cmds::kErrorPassedOver && loadCode != 0) {
    return QStringLiteral("passé au chargement (%1)").arg(FrenchLoadReason(loadCode));
  }
  return FrenchReason(code);
}

namespace {

struct JournalWording {
  // An entry followed by a name ends with a space in both languages, since the name is appended
  // directly.
  std::string_view english;  // the reason, or its start when a name follows
  const char* french;
};

// A reason that names a file keeps the name after the French text.
constexpr JournalWording kJournalWordings[] = {
    {"changed by another program since; left as it is",
     "modifié par un autre programme depuis ; laissé tel quel"},
    {"changed since the command; not reverted", "modifié depuis la commande ; non remis en l'état"},
    {"not found as the command left it", "introuvable tel que la commande l'a laissé"},
    {"cannot be opened for writing", "ne peut être ouvert en écriture"},
    {"cannot be written", "ne peut être écrit"},
    {"cannot remove the new name ", "impossible d'enlever le nouveau nom "},
    {"not found under ", "introuvable sous "},
    {"cannot be renamed back from ", "ne peut reprendre son nom depuis "},
};

}  // namespace

QString FrenchJournalReason(const std::string& reason) {
  // The first match wins. No entry is the beginning of another, so their order does not matter;
  // keep that true when adding one.
  for (const JournalWording& wording : kJournalWordings) {
    if (reason.compare(0, wording.english.size(), wording.english) != 0) continue;
    // Empty when the whole reason matched. "not found under a.mp3" leaves "a.mp3" and gives
    // "introuvable sous a.mp3".
    const std::string rest = reason.substr(wording.english.size());
    return QString::fromUtf8(wording.french) +
           QString::fromUtf8(rest.data(), static_cast<qsizetype>(rest.size()));
  }
  return QString::fromUtf8(reason.data(), static_cast<qsizetype>(reason.size()));
}
