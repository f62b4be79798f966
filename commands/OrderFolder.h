#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "mpegmodel/macros/MacroTemplate.h"

namespace cmds {

// The folder a folder's files wait in while it is made anew: beside it, a hidden name of this
// prefix.
inline constexpr const char* kOrderSiblingPrefix = ".merliva-order-";

// The names of a folder's files. A folder that holds folders is refused: it could not be
// removed and made anew, and a folder moved on a FAT volume through FUSE may lose its files.
struct FolderFiles {
  std::vector<std::string> names;
  std::string refusal;  // why the folder cannot be put in order; empty when it can
};
FolderFiles FilesOfFolder(const std::string& folder);

// The names in play order: by the value of `by` for each file (its record analysed), else by
// name; ties by name.
std::vector<std::string> PlayOrder(const std::string& folder, std::vector<std::string> names,
                                   const std::optional<mpeg::TMacroTemplate>& by);

// A folder's move through a sibling folder: its files go to `sibling`, the folder is removed and
// made anew, then the files come back in the order of `names`, and the sibling goes.
struct FolderMove {
  std::string folder;
  std::string sibling;
  std::vector<std::string> names;  // play order
  bool rebuilt = false;            // the folder was made anew
};

// Whether the move is over, done or undone: the sibling is gone.
bool MoveEnded(const FolderMove& move);

// A fresh sibling name for `folder`.
std::string SiblingFolder(const std::string& folder);

// Runs a move from its start (`resume` false: the sibling is made) or resumes one that was cut
// short, as far as its record tells (`rebuilt`). Files are only ever renamed without replacing,
// so each stays under its name in one of the two folders. `markRebuilt` makes the new folder
// known to the record before any file goes back (0 or an error number). Where the move cannot
// go on before the folder was made anew, it is undone: the files go back where they were.
// The reason of a failure, empty when the folder is in order.
std::string MoveThroughSibling(FolderMove& move, bool resume,
                               const std::function<int()>& markRebuilt);

}  // namespace cmds
