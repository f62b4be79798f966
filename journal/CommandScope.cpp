/*
 * Passes a command's start and end to the journaling file system when that is the one the model
 * uses, and otherwise does nothing.
 */
#include "journal/CommandScope.h"

#include "journal/JournalingFileSystem.h"
#include "platform/Files.h"

namespace journal {

namespace {

JournalingFileSystem* InstalledJournal() {
  return dynamic_cast<JournalingFileSystem*>(&mpeg::platform::Files());
}

}  // namespace

void CommandStarts(const std::string& name) {
  if (JournalingFileSystem* files = InstalledJournal()) files->CommandStarts(name);
}

void CommandEnds() {
  if (JournalingFileSystem* files = InstalledJournal()) files->CommandEnds();
}

}  // namespace journal
