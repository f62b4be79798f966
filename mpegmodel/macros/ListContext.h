#pragma once

#include <cstdint>
#include <string>

namespace mpeg {

// Files, duration (seconds) and length (bytes) added up over the list or over one group.
struct TListSums {
  std::int64_t Files = 0;
  std::int64_t Duration = 0;
  std::int64_t Length = 0;

  void Add(std::int64_t duration, std::int64_t length) {
    ++Files;
    Duration += duration;
    Length += length;
  }
};

// What the list macros read: the whole list, the group and the file being written, and the
// output document. Whoever walks the list fills it and moves it from file to file; paths are
// the platform's file names, folders end with a separator.
struct TMacroListContext {
  TListSums List;
  std::int64_t ArtistCount = 0;
  std::int64_t GroupCount = 0;
  std::string OutputDoc;   // the document's file name; empty when there is no document
  std::string OutputPath;  // the document's folder; empty when there is no document
  std::string BaseFolder;  // the folder that relative paths start from
  std::string TemplateName;

  std::int64_t GroupNo = 0;  // 0 outside any group
  TListSums Group;
  std::int64_t FileNo = 0;       // 0 in a header or footer
  std::int64_t GroupFileNo = 0;  // 0 in a header or footer
  std::string FileFolder;        // the folder of the file being written

  // Applied to the value of every item of the outermost template (not to its literal text),
  // after its options: how a document format protects itself from what the values hold.
  std::string (*Escape)(const std::string& value) = nullptr;
};

}  // namespace mpeg
