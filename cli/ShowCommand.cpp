#include <iostream>

#include "cli/AudioFile.h"
#include "cli/Commands.h"
#include "cli/JsonRecord.h"
#include "cli/Reporter.h"
#include "cli/TagText.h"

namespace cli {

namespace {

// Tag fields, then the stream; one line per file.
constexpr const char* kDefaultTemplate =
    "%FPN,T% | %A,T% - %T,T% | %ALB,T% | %Y,T% | %G,T% | %CMNT,T% | "
    "MPEG %V,T% layer %LY,T% | %BR,T% kbit/s | %SR,T% Hz | %M,T% | %DF,T%";

}  // namespace

int Show(const ShowOptions& options) {
  std::string tmpl = kDefaultTemplate;
  if (options.format) {
    TagTextResult converted = ToTagText(*options.format, "template");
    if (!converted.latin1) {
      UsageError(converted.error);
      return kExitUsage;
    }
    tmpl = std::move(*converted.latin1);
  }

  Reporter reporter(options.files.size());
  AudioFile file;
  for (const std::string& path : options.files) {
    const LoadResult result = file.Load(path);
    if (result != LoadResult::kFailed) {
      if (options.json) {
        std::cout << JsonRecordLine(file.Record()) << '\n';
      } else {
        std::cout << ToTerminal(file.Record().ExpandMacros(tmpl)) << '\n';
      }
    }
    // A file without a frame is still shown: its facts are known, only the stream is not.
    if (result != LoadResult::kOk) reporter.Fail(path, file.Reason());
    reporter.FileDone();
  }
  return reporter.ExitStatus();
}

}  // namespace cli
