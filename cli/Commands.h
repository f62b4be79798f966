#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cli {

// Each command returns the process's exit status.

struct ShowOptions {
  std::optional<std::string> format;  // a macro template, in the terminal's encoding
  bool json = false;
  std::vector<std::string> files;
};
int Show(const ShowOptions& options);

// The fields `set` changes; unset ones keep what the file has.
struct TagEdit {
  std::optional<std::string> title, artist, album, year, comment;  // terminal's encoding
  std::optional<std::uint8_t> genre;
  std::optional<std::uint8_t> track;
  bool Empty() const {
    return !title && !artist && !album && !year && !comment && !genre && !track;
  }
};
struct SetOptions {
  TagEdit edit;
  bool strict = false;  // refuse a value that fitting into the tag would change or cut
  std::vector<std::string> files;
};
int Set(const SetOptions& options);

int Strip(const std::vector<std::string>& files);

struct DeduceOptions {
  std::optional<std::string> pattern;  // fields between literals; none: "artist - title"
  bool all = false;
  bool write = false;
  std::vector<std::string> files;
};
int Deduce(const DeduceOptions& options);

struct RenameOptions {
  std::optional<std::string> pattern;  // a macro template for the base name
  bool portable = false;
  bool dryRun = false;
  std::vector<std::string> files;
};
int Rename(const RenameOptions& options);

struct SyncOptions {
  bool dryRun = false;
  std::vector<std::string> files;
};
// Writes each file's ID3v1 tag from its ID3v2 tag.
int SyncFromV2(const SyncOptions& options);
struct NumberOptions {
  int start = 1;
  bool perFolder = false;
  std::vector<std::string> files;
};
int Number(const NumberOptions& options);

int Genres();

struct ExportOptions {
  std::string templateName;  // a built-in template's name or a template document's path
  std::optional<std::string> groupBy;
  std::optional<std::string> output;
  std::vector<std::string> files;
};
int Export(const ExportOptions& options);

int Macros();

}  // namespace cli
