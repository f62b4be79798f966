/*
 * Writes ID3v1 tags from the ID3v2 tags of the same files. For each file SyncFromV2 reads the
 * ID3v2 record, cmds::ToId3v1 makes fitted ID3v1 fields of it, and PlanFor turns those into a
 * LatinEdit. A dry run lays that edit over the record in memory and prints the result; a real run
 * saves it through WriteTag and then notes the texts that fitting altered.
 */
#include <iostream>
#include <string>

#include "cli/AudioFile.h"
#include "cli/Commands.h"
#include "cli/FitReport.h"
#include "cli/Reporter.h"
#include "cli/TagText.h"
#include "cli/TagWrite.h"
#include "commands/V1FromV2.h"
#include "id3v2/Id3v2Reader.h"
#include "mpegmodel/Genres.h"

namespace cli {

namespace {

// The ID3v1 texts of what the ID3v2 tag gives, and the names of the fields fitting altered.
struct Plan {
  LatinEdit edit;
  std::vector<std::pair<std::string, textfit::Fitted>> altered;
};

Plan PlanFor(const cmds::V1Fields& v1) {
  Plan plan;
  // A field without a value stays unset in the edit, so the file keeps its own; one with a value
  // goes in as Latin-1 and is also listed when fitting altered it.
  const auto take = [&plan](const std::optional<textfit::Fitted>& fitted, const char* name,
                            std::optional<std::string>& target) {
    if (!fitted) return;
    target = fitted->latin1;
    if (fitted->Altered()) plan.altered.emplace_back(name, *fitted);
  };
  take(v1.title, "title", plan.edit.title);
  take(v1.artist, "artist", plan.edit.artist);
  take(v1.album, "album", plan.edit.album);
  take(v1.year, "year", plan.edit.year);
  take(v1.comment, "comment", plan.edit.comment);
  // Genre and track are codes, not fitted texts, so altered does not name them.
  plan.edit.genre = v1.genre;
  plan.edit.track = v1.track;
  return plan;
}

// A field of the dry run, marked when fitting changed it ("[fitted]") or cut it ("[cut]").
std::string Marked(const std::string& latin1, const std::optional<textfit::Fitted>& fitted) {
  std::string text = ToTerminal(latin1);
  // The ID3v2 tag gave nothing for this field, so what is shown is the record's own text and gets
  // no mark.
  if (!fitted) return text;
  if (fitted->changed && fitted->cut) return text + " [fitted, cut]";
  if (fitted->changed) return text + " [fitted]";
  if (fitted->cut) return text + " [cut]";
  return text;
}

// PATH, title, artist, album, year, comment, genre, track: the tag as it would be written.
void PrintPlan(const std::string& path, const mpeg::TMPEGAudio& audio, const cmds::V1Fields& v1,
               Reporter& reporter) {
  const mpeg::TAudioData& d = audio.Data();
  const std::uint8_t genre = d.GenreNr;
  // A code from kGenreCount up has no name and is printed as the bare number.
  const std::string genreText = genre < mpeg::kGenreCount
                                    ? mpeg::GenreName(genre) + " (" + std::to_string(genre) + ")"
                                    : std::to_string(genre);
  // The year is cut at its first zero byte, so 99 followed by two zero bytes prints as 99; with no
  // zero byte, find gives npos and substr keeps the whole text.
  reporter.Line(EscapeControls(path) + '\t' + Marked(d.Title, v1.title) + '\t' +
                Marked(d.Artist, v1.artist) + '\t' + Marked(d.Album, v1.album) + '\t' +
                Marked(d.Year.str().substr(0, d.Year.str().find('\0')), v1.year) + '\t' +
                Marked(d.Comment, v1.comment) + '\t' + genreText + '\t' + std::to_string(d.Track));
}

}  // namespace

int SyncFromV2(const SyncOptions& options) {
  Reporter reporter(options.files.size());
  AudioFile file(options.dryRun ? AudioFile::Use::kReadMore : AudioFile::Use::kWrite);
  for (const std::string& path : options.files) {
    if (reporter.Stopped()) break;
    const LoadResult loaded = file.Load(path);
    if (loaded != LoadResult::kOk) {
      reporter.Fail(path, file.Reason());
      reporter.FileDone();
      continue;
    }
    mpeg::TMPEGAudio& audio = file.Record();
    const auto v2 = id3v2::ReadRecord(audio);
    if (!v2) {
      reporter.Note(EscapeControls(path) + ": no ID3v2 tag; left as it is");
      reporter.FileDone();
      continue;
    }
    const bool tagged = audio.HasTag();
    // Without a tag the record's track and comment are not real values, so 0 and an empty text go
    // to ToId3v1 instead.
    const std::uint8_t keptTrack = tagged ? audio.Data().Track : 0;
    const cmds::V1Fields v1 =
        cmds::ToId3v1(*v2, keptTrack, tagged ? audio.Data().Comment.str() : std::string());
    const Plan plan = PlanFor(v1);
    if (options.dryRun) {
      ApplyEdit(audio, plan.edit);  // in memory: shows the whole tag as it would be
      PrintPlan(path, audio, v1, reporter);
    } else if (std::string error = WriteTag(file, plan.edit); !error.empty()) {
      reporter.Fail(path, error);
    } else {
      // Only after a successful save, so a note does not describe text that never reached the
      // file.
      for (const auto& [field, fitted] : plan.altered) {
        reporter.Note(EscapeControls(path) + ": " + field + " stored as " + StoredAs(fitted));
      }
    }
    reporter.FileDone();
  }
  return reporter.ExitStatus();
}

}  // namespace cli
