/*
 * Implements the check command: each file is loaded, its stream is walked by CheckStream, and the
 * findings are printed as text or as one JSON object per file. ForEachStream drives the loop and
 * hands each record to the callback, which prints through the shared Reporter. A problem found in
 * some file is remembered across the loop and decides the exit status at the end.
 */
#include <string>

#include "cli/JsonRecord.h"
#include "cli/Reporter.h"
#include "cli/StreamFiles.h"
#include "cli/Subcommands.h"
#include "cli/TagText.h"
#include "mpegmodel/StreamCheck.h"
#include "platform/Platform.h"

namespace cli {

namespace {

// Sound depends on the problems alone; tags are listed without affecting it. A file with neither
// gives {"FileName":"a.mp3","Sound":true,"Problems":[],"Tags":[]}.
std::string JsonObject(const std::string& path, const mpeg::StreamCheck& check) {
  std::string json = "{\"FileName\":" + JsonQuoted(path) +
                     ",\"Sound\":" + (check.problems.empty() ? "true" : "false") +
                     ",\"Problems\":[";
  bool first = true;
  for (const mpeg::StreamProblem& p : check.problems) {
    // The separator goes before each object but the first, so an empty list stays [] and no comma
    // trails.
    json += first ? "{" : ",{";
    first = false;
    json += "\"Kind\":\"" + std::string(mpeg::ProblemKey(p.kind)) +
            "\",\"Offset\":" + std::to_string(p.offset) + ",\"Length\":" + std::to_string(p.length);
    // These two kinds compare a number in the header with the stream, so they alone carry both
    // values: count from the header and actual from the stream.
    if (p.kind == mpeg::StreamProblem::Kind::kFrameCountDisagrees ||
        p.kind == mpeg::StreamProblem::Kind::kByteCountDisagrees) {
      json += ",\"Header\":" + std::to_string(p.count) + ",\"Stream\":" + std::to_string(p.actual);
    }
    json += "}";
  }
  json += "],\"Tags\":[";
  first = true;
  for (const mpeg::TagBlock& tag : check.tags) {
    json += first ? "{" : ",{";
    first = false;
    json += "\"Kind\":\"" + std::string(mpeg::TagKindName(tag.kind)) +
            "\",\"Offset\":" + std::to_string(tag.offset) +
            ",\"Length\":" + std::to_string(tag.length) + "}";
  }
  return json + "]}";
}

}  // namespace

CLI::App* AddCheckCommand(CLI::App& app, CheckOptions& options) {
  CLI::App* command = app.add_subcommand(
      "check",
      "Walk each file's whole stream; print one line per problem, nothing for a sound file "
      "(exit 1 when some file has a problem)");
  command->add_flag("--json", options.json,
                    "One JSON object per file: FileName, Sound, Problems, Tags");
  command->add_flag("--verbose", options.verbose,
                    "Also list the tags that are sound where they sit (ID3v2, APEv2, Lyrics3v2, "
                    "TAG+, ID3v1)");
  command->add_option("FILE", options.files, "MPEG audio files")->required();
  return command;
}

int Check(const CheckOptions& options) {
  Reporter reporter(options.files.size());
  bool problems = false;
  // kReadMore keeps the file open after the analysis, so the walk over the stream needs no second
  // open.
  ForEachStream(options.files, AudioFile::Use::kReadMore, reporter,
                [&](const std::string& path, const mpeg::TMPEGAudio& audio) {
                  const mpeg::StreamCheck check = mpeg::CheckStream(audio);
                  // Only ever goes from false to true; a later sound file cannot clear it.
                  problems = problems || !check.problems.empty();
                  const std::string shown = ToTerminalUtf8(path);
                  if (options.json) {
                    reporter.Line(JsonObject(path, check));
                    // JSON already holds the tags, so --verbose makes no difference to it.
                    return;
                  }
                  for (const mpeg::StreamProblem& problem : check.problems) {
                    reporter.Line(shown + ": " + mpeg::ProblemText(problem, check.vbr));
                  }
                  if (!options.verbose) return;
                  for (const mpeg::TagBlock& tag : check.tags) {
                    reporter.Line(shown + ": " + mpeg::TagKindName(tag.kind) + " tag at " +
                                  std::to_string(tag.offset) + " (" + std::to_string(tag.length) +
                                  " bytes)");
                  }
                });
  const int status = reporter.ExitStatus();
  // A file that loads well but has a problem is no failure to the reporter, so the status is
  // raised here.
  return problems ? kExitSomeFailed : status;
}

}  // namespace cli
