#include <vector>

#include "cli/AudioFile.h"
#include "cli/Commands.h"
#include "cli/ReadAhead.h"
#include "cli/Reporter.h"
#include "cli/TagText.h"
#include "cli/TagWrite.h"

namespace cli {

namespace {

// The tag texts of an edit, converted once for all files; the first refusal, if any.
struct ConvertedEdit {
  LatinEdit fields;
  std::string error;
};

ConvertedEdit Convert(const TagEdit& edit) {
  ConvertedEdit out;
  const auto take = [&out](const std::optional<std::string>& value, const char* name,
                           std::optional<std::string>& target) {
    if (!value || !out.error.empty()) return;
    TagTextResult converted = ToTagText(*value, name);
    if (converted.latin1) {
      target = std::move(converted.latin1);
    } else {
      out.error = converted.error;
    }
  };
  take(edit.title, "title", out.fields.title);
  take(edit.artist, "artist", out.fields.artist);
  take(edit.album, "album", out.fields.album);
  take(edit.year, "year", out.fields.year);
  take(edit.comment, "comment", out.fields.comment);
  out.fields.genre = edit.genre;
  out.fields.track = edit.track;
  return out;
}

}  // namespace

int Set(const SetOptions& options) {
  const ConvertedEdit converted = Convert(options.edit);
  // The same for every file: one usage error, not one failure per file.
  if (!converted.error.empty()) {
    UsageError("set: " + converted.error + "; nothing written");
    return kExitUsage;
  }
  Reporter reporter(options.files.size());
  ReadAhead readAhead(options.files);
  AudioFile file;
  for (std::size_t i = 0; i < options.files.size(); ++i) {
    const std::string& path = options.files[i];
    readAhead.Reached(i);
    if (file.Load(path) != LoadResult::kOk) {
      reporter.Fail(path, file.Reason());
    } else if (std::string error = WriteTag(file, converted.fields); !error.empty()) {
      reporter.Fail(path, error);
    }
    reporter.FileDone();
  }
  return reporter.ExitStatus();
}

}  // namespace cli
