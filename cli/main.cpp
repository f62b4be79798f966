#include <CLI/CLI.hpp>
#include <clocale>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/GenreArgument.h"
#include "cli/Reporter.h"
#include "cli/Subcommands.h"
#include "mpegmodel/Locale.h"
#include "mpegmodel/MpegModel.h"

namespace {

// The words before the first "--" go to the parser; those after it are files whatever they
// look like, added to the files of the subcommand given.
struct SplitArguments {
  std::vector<std::string> words;
  std::vector<std::string> files;
};

SplitArguments Split(int argc, char** argv) {
  SplitArguments split;
  bool marked = false;
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    if (!marked && word == "--") {
      marked = true;
    } else {
      (marked ? split.files : split.words).push_back(word);
    }
  }
  return split;
}

// One line naming the bad word; CLI11 says "A subcommand is required" for any first word it
// does not know.
void ReportParseError(const CLI::ParseError& e, const std::vector<std::string>& words,
                      bool subcommandGiven) {
  std::string message = e.what();
  if (!subcommandGiven && !words.empty()) {
    const std::string& first = words.front();
    if (first.rfind('-', 0) == 0) {
      message = "unknown option \"" + first + "\"";
    } else {
      message = "unknown subcommand \"" + first + "\"";
    }
  }
  cli::UsageError(message + " (see --help)");
}

int Run(int argc, char** argv) {
  CLI::App app{"Reads and writes the ID3v1 tags of MPEG audio files.", cli::kProgramName};
  app.set_version_flag("--version", std::string(mpeg::kProgramVersion));
  app.require_subcommand(1);
  app.footer(
      "Exit status: 0 when every file succeeded, 1 when some failed (one line each on stderr:\n"
      "\"merlivaid3-cli: PATH: reason\"), 2 for a usage error. A file without MPEG audio is\n"
      "shown by show and deduce, and counts as failed; no command writes to it or renames it.\n"
      "Texts are UTF-8; tags hold Latin-1, and a value a tag cannot hold is refused.");

  cli::ShowOptions show;
  CLI::App* showCmd = app.add_subcommand(
      "show", "Print one line per file: the tag and the stream, or TEMPLATE expanded for it");
  CLI::Option* formatOpt = showCmd->add_option(
      "--format", "Macro template, e.g. \"%A,T% - %T,T%\" (items %NAME,align,width,fill,case%)");
  CLI::Option* jsonOpt =
      showCmd->add_flag("--json", show.json, "One JSON object per line with every field");
  formatOpt->excludes(jsonOpt);
  showCmd->add_option("FILE", show.files, "MPEG audio files")->required();

  cli::SetOptions set;
  std::string title, artist, album, year, comment, genre;
  int track = 0;
  CLI::App* setCmd = app.add_subcommand(
      "set", "Change the named fields and save the tag; the others stay as the file has them");
  CLI::Option* titleOpt = setCmd->add_option("--title", title, "Title (cut to 30 characters)");
  CLI::Option* artistOpt = setCmd->add_option("--artist", artist, "Artist (cut to 30 characters)");
  CLI::Option* albumOpt = setCmd->add_option("--album", album, "Album (cut to 30 characters)");
  CLI::Option* yearOpt = setCmd->add_option("--year", year, "Year (cut to 4 characters)");
  CLI::Option* commentOpt = setCmd->add_option(
      "--comment", comment, "Comment (cut to 30 characters, 28 when the tag has a track)");
  CLI::Option* genreOpt =
      setCmd->add_option("--genre", genre, "Genre: a name of the list (exact), or a code 0-255");
  CLI::Option* trackOpt =
      setCmd->add_option("--track", track, "Track number 0-255")->check(CLI::Range(0, 255));
  setCmd->add_option("FILE", set.files, "MPEG audio files")->required();

  std::vector<std::string> stripFiles;
  CLI::App* stripCmd = app.add_subcommand("strip", "Remove the tag");
  stripCmd->add_option("FILE", stripFiles, "MPEG audio files")->required();

  cli::DeduceOptions deduce;
  CLI::App* deduceCmd = app.add_subcommand(
      "deduce", "Print the artist and title deduced from each name \"artist - title.ext\"");
  deduceCmd->add_flag("--all", deduce.all, "Every file, not only those without a tag");
  deduceCmd->add_flag("--write", deduce.write, "Also write them into the tags");
  deduceCmd->add_option("FILE", deduce.files, "MPEG audio files")->required();

  cli::RenameOptions rename;
  CLI::App* renameCmd = app.add_subcommand(
      "rename", "Rename each file to \"artist - title\" and the extension of its stream");
  renameCmd->add_flag("--dry-run", rename.dryRun, "Print old -> new and change nothing");
  renameCmd->add_option("FILE", rename.files, "MPEG audio files")->required();

  CLI::App* genresCmd = app.add_subcommand("genres", "Print the genre list: code and name");

  cli::ExportOptions exportList;
  CLI::App* exportCmd = cli::AddExportCommand(app, exportList);
  CLI::App* macrosCmd = cli::AddMacrosCommand(app);

  SplitArguments split = Split(argc, argv);
  const std::vector<std::pair<CLI::App*, std::vector<std::string>*>> fileLists{
      {showCmd, &show.files},     {setCmd, &set.files},       {stripCmd, &stripFiles},
      {deduceCmd, &deduce.files}, {renameCmd, &rename.files}, {exportCmd, &exportList.files},
      {macrosCmd, nullptr},       {genresCmd, nullptr}};
  if (!split.files.empty()) {
    for (const auto& [command, files] : fileLists) {
      if (files != nullptr) command->get_option("FILE")->required(false);
    }
  }
  try {
    std::vector<std::string> reversed(split.words.rbegin(), split.words.rend());
    app.parse(reversed);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == 0) return app.exit(e);  // --help, --version
    ReportParseError(e, split.words, !app.get_subcommands().empty());
    return cli::kExitUsage;
  }
  for (const auto& [command, files] : fileLists) {
    if (!command->parsed() || split.files.empty()) continue;
    if (files == nullptr) {
      cli::UsageError(command->get_name() + " takes no files (see --help)");
      return cli::kExitUsage;
    }
    files->insert(files->end(), split.files.begin(), split.files.end());
  }

  if (showCmd->parsed()) {
    if (*formatOpt) show.format = formatOpt->as<std::string>();
    return cli::Show(show);
  }
  if (setCmd->parsed()) {
    cli::TagEdit& edit = set.edit;
    if (*titleOpt) edit.title = title;
    if (*artistOpt) edit.artist = artist;
    if (*albumOpt) edit.album = album;
    if (*yearOpt) edit.year = year;
    if (*commentOpt) edit.comment = comment;
    if (*trackOpt) edit.track = static_cast<std::uint8_t>(track);
    if (*genreOpt) {
      edit.genre = cli::ParseGenre(genre);
      if (!edit.genre) {
        cli::UsageError("--genre: \"" + genre +
                        "\" is neither a genre of the list (see the command genres) nor a code "
                        "0-255");
        return cli::kExitUsage;
      }
    }
    if (edit.Empty()) {
      cli::UsageError("set: give at least one field to change (see set --help)");
      return cli::kExitUsage;
    }
    return cli::Set(set);
  }
  if (stripCmd->parsed()) return cli::Strip(stripFiles);
  if (deduceCmd->parsed()) return cli::Deduce(deduce);
  if (renameCmd->parsed()) return cli::Rename(rename);
  if (genresCmd->parsed()) return cli::Genres();
  if (exportCmd->parsed()) return cli::Export(exportList);
  if (macrosCmd->parsed()) return cli::Macros();
  return cli::kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  mpeg::MpegModelStartup();
  std::setlocale(LC_ALL, "");
  mpeg::SetLocale(mpeg::LocaleFromCLibrary());
  int status = cli::kExitSomeFailed;
  try {
    status = Run(argc, argv);
  } catch (const std::exception& e) {
    std::cout.flush();
    std::cerr << cli::kProgramName << ": " << e.what() << '\n';
  }
  // Output that never arrived is a failure, whatever the files gave.
  if (!std::cout.flush()) {
    std::cerr << cli::kProgramName << ": write error\n";
    return cli::kExitSomeFailed;
  }
  return status;
}
