/*
 * Numbers a list of paths in order, with one counter or one for each folder. For a/1, b/1, a/2
 * from 1 that gives 1, 2, 3 or 1, 1, 2.
 */
#include "commands/TrackNumbers.h"

#include <map>

#include "platform/Platform.h"

namespace cmds {

std::vector<int> TrackNumbers(const std::vector<std::string>& paths, int start, bool perFolder) {
  std::vector<int> numbers;
  numbers.reserve(paths.size());
  std::map<std::string, int> nextInFolder;
  int next = start;
  for (const std::string& path : paths) {
    // A reference, so that the increment reaches the stored counter.
    int& counter =
        perFolder ? nextInFolder.try_emplace(mpeg::platform::PathPart(path), start).first->second
                  : next;
    numbers.push_back(counter++);
  }
  return numbers;
}

}  // namespace cmds
