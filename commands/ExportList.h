#pragma once

#include <string>
#include <vector>

#include "commands/ExportTemplate.h"
#include "mpegmodel/MPEGAudio.h"

namespace cmds {

struct ExportOptions {
  // A macro template checked by EngineTemplate: files whose expansions are equal
  // form a group. Empty: no groups; the group sections are left out and the whole list counts
  // as one group for the group macros.
  std::string groupBy;
  // The document's full path; empty when the document goes to the standard output.
  std::string documentPath;
  // Without a document, the folder that relative paths start from (ending with a separator).
  std::string currentFolder;
};

// The document (UTF-8) for the files in this order: the header; then each group, in the order
// of its first file, with its header, its files in list order and its footer; then the footer.
// Headers and footers of groups are expanded with the group's first file, those of the list
// without a file.
std::string ExportList(const ExportTemplate& tmpl, const std::vector<mpeg::TMPEGAudio>& files,
                       const ExportOptions& options);

}  // namespace cmds
