#include <algorithm>
#include <iostream>
#include <optional>
#include <vector>

#include "cli/AudioFile.h"
#include "cli/Commands.h"
#include "cli/JsonRecord.h"
#include "cli/Reporter.h"
#include "cli/TagText.h"
#include "commands/ReadAhead.h"
#include "id3v2/Id3v2Reader.h"
#include "mpegmodel/macros/MacroTemplate.h"
#include "mpegmodel/macros/TemplateCheck.h"

namespace cli {

namespace {

// Tag fields, then the stream; one line per file. The bit rate between the two parts: the
// macro says only "VBR" where the mean rate is worth showing too.
constexpr const char* kDefaultHead =
    "%FPN,T% | %A,T% - %T,T% | %ALB,T% | %Y,T% | %G,T% | %CMNT,T% | MPEG %V,T% layer %LY,T% | ";
constexpr const char* kDefaultTail = " kbit/s | %SR,T% Hz | %M,T% | %DF,T%";

// "VBR ~192" for a variable rate, else the rate.
void AppendBitRate(std::string& line, const mpeg::TMPEGAudio& audio) {
  const std::int32_t rate = audio.Data().BitRate;
  if (rate != -1) {
    line += std::to_string(rate);
  } else if (audio.AverageBitRate() > 0) {
    line += "VBR ~" + std::to_string(audio.AverageBitRate());
  } else {
    line += "VBR";
  }
}

std::string NameList(const std::vector<std::string>& names) {
  std::string list;
  for (const std::string& name : names) list += (list.empty() ? "%" : ", %") + name + "%";
  return list;
}

// Once, before the first file: an item never closed is a usage error; names that give no value
// here are worth one warning, since they would only be shown as written.
bool CheckFormat(const mpeg::TMacroTemplate& tmpl) {
  const mpeg::TTemplateCheck check = mpeg::CheckTemplate(tmpl);
  if (check.UnclosedAt != 0) {
    UsageError("--format: the item opened at character " + std::to_string(check.UnclosedAt) +
               " is not closed (write %% for a percent sign)");
    return false;
  }
  if (!check.UnknownNames.empty() && !Quiet()) {
    std::cerr << kProgramName << ": warning: --format: no macro is called "
              << NameList(check.UnknownNames) << " (see the command macros); shown as written\n";
  }
  if (!check.ListNames.empty() && !Quiet()) {
    std::cerr << kProgramName << ": warning: --format: " << NameList(check.ListNames)
              << ": list macros, which have a value only in export; shown as written\n";
  }
  return true;
}

// The template read once, item by item: what a tag or a name gives is escaped whole, line breaks
// and tabs included, so that a value can neither split the file's line nor add a column; the
// line breaks and tabs the template itself asks for (its text, %NL%, %TB%, %nnn%) stay.
class ShownTemplate {
 public:
  explicit ShownTemplate(const mpeg::TMacroTemplate& tmpl) {
    for (const mpeg::TMacroTemplate::Piece& piece : tmpl.Pieces()) {
      Part part{piece.Literal, std::nullopt, piece.Item.Special};
      if (piece.HasItem) part.item.emplace("%" + piece.Item.Inner + "%", tmpl.Registry());
      parts_.push_back(std::move(part));
    }
  }

  void ExpandInto(std::string& line, const mpeg::TMPEGAudio& record) const {
    for (const Part& part : parts_) {
      line += part.literal;
      if (!part.item) continue;
      value_.clear();
      part.item->ExpandInto(value_, &record, nullptr);
      // A year's zero bytes are padding: a blank, as the whole line gives them.
      std::replace(value_.begin(), value_.end(), '\0', ' ');
      line += part.layout ? value_ : EscapeControls(value_);
    }
  }

 private:
  struct Part {
    std::string literal;
    std::optional<mpeg::TMacroTemplate> item;
    bool layout = false;
  };
  std::vector<Part> parts_;
  mutable std::string value_;
};

}  // namespace

int Show(const ShowOptions& options) {
  if (options.format) {
    const std::string error = NotUtf8(*options.format, "template");
    if (!error.empty()) {
      UsageError(error);
      return kExitUsage;
    }
  }
  // Read once, expanded for every file.
  const mpeg::TMacroTemplate tmpl(options.format.value_or(kDefaultHead));
  if (options.format && !CheckFormat(tmpl)) return kExitUsage;
  const ShownTemplate shown(tmpl);
  const mpeg::TMacroTemplate tailTemplate(options.format ? "" : kDefaultTail);
  const ShownTemplate tail(tailTemplate);

  Reporter reporter(options.files.size());
  cmds::ReadAhead readAhead(options.files);
  AudioFile file(options.json ? AudioFile::Use::kReadMore : AudioFile::Use::kAnalyse);
  std::string line;  // one buffer for every file's line
  JsonRecordWriter json;
  for (std::size_t i = 0; i < options.files.size(); ++i) {
    const std::string& path = options.files[i];
    readAhead.Reached(i);
    const LoadResult result = file.Load(path);
    if (result != LoadResult::kFailed) {
      if (options.json) {
        const mpeg::TMPEGAudio& audio = file.Record();
        reporter.Line(json.Line(audio, id3v2::ReadRecord(audio)));
      } else {
        line.clear();
        shown.ExpandInto(line, file.Record());
        if (!options.format) {
          AppendBitRate(line, file.Record());
          tail.ExpandInto(line, file.Record());
        }
        reporter.Line(ToTerminalUtf8(line));
      }
    }
    // A file without a frame is still shown: its facts are known, only the stream is not.
    if (result != LoadResult::kOk) reporter.Fail(path, file.Reason());
    reporter.FileDone();
  }
  return reporter.ExitStatus();
}

}  // namespace cli
