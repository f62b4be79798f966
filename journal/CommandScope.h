#pragma once

#include <string>

namespace journal {

// A command that may change files starts or ends: the journal installed for the model groups the
// changes made in between into one command of `name` (what the user asked for, e.g. "set" or
// "Ecriture des Tags"). Nested starts form one command. Without a journal installed, nothing.
void CommandStarts(const std::string& name);
void CommandEnds();

// The changes made while it lives form one command of `name`.
class CommandScope {
 public:
  explicit CommandScope(const std::string& name) { CommandStarts(name); }
  ~CommandScope() { CommandEnds(); }
  CommandScope(const CommandScope&) = delete;
  CommandScope& operator=(const CommandScope&) = delete;
};

}  // namespace journal
