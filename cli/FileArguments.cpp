/*
 * Declares the file arguments and flags that commands share, and turns folders into the files
 * under them. The declarations bind the caller's variables by reference, so these must live until
 * parsing is over; ExpandFolders needs the list that parsing has filled.
 */
#include "cli/FileArguments.h"

#include <sys/stat.h>

#include "commands/FolderFiles.h"

namespace cli {

void AddFileArguments(CLI::App& command, std::vector<std::string>& files, CommonOptions& common) {
  command.add_option("FILE", files, "MPEG audio files (folders with -r)")->required();
  AddCommonFlags(command, common);
}

void AddCommonFlags(CLI::App& command, CommonOptions& common) {
  command.add_flag("-r,--recursive", common.recursive,
                   "Take the MPEG files (.mp3 .mp2 .mpa) under each folder named, at any depth, "
                   "sorted by path; hidden and linked folders are passed over");
  command.add_flag("-q,--quiet", common.quiet,
                   "Say nothing on stderr but failures: no notes, warnings or progress");
}

void AddPreserveTimes(CLI::App& command, CommonOptions& common) {
  command.add_flag("--preserve-times", common.preserveTimes,
                   "Keep each file's modification time as it was before the tag was written");
}

void ExpandFolders(std::vector<std::string>& files) {
  std::vector<std::string> expanded;
  expanded.reserve(files.size());
  for (std::string& path : files) {
    struct stat info {};
    // stat follows links, so a named link to a folder is expanded too. A path that stat cannot
    // reach is kept as it is, and a folder without MPEG files adds nothing.
    if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
      for (std::string& file : cmds::MpegFilesUnder(path)) expanded.push_back(std::move(file));
    } else {
      expanded.push_back(std::move(path));
    }
  }
  files = std::move(expanded);
}

}  // namespace cli
