/*
 * Turns the command line into one call of a command. After main has set the locale and created the
 * journal, Run splits the words at the first "--", sets up the subcommand named, parses, completes
 * the file list, decodes text options to UTF-8 and recovers interrupted work, and only then starts
 * the command. Commands that change files go through RunWriting, which makes each one journal
 * entry; undo, dry runs and commands that only read are called directly. The option variables are
 * locals of Run because the parser fills them by reference.
 */
#include <CLI/CLI.hpp>
#include <clocale>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/CodePageOption.h"
#include "cli/Commands.h"
#include "cli/FileArguments.h"
#include "cli/GenreArgument.h"
#include "cli/JournalCommands.h"
#include "cli/Reporter.h"
#include "cli/StickCommands.h"
#include "cli/StopSignals.h"
#include "cli/Subcommands.h"
#include "cli/TagText.h"
#include "journal/CommandScope.h"
#include "mpegmodel/Locale.h"
#include "mpegmodel/MpegModel.h"

namespace {

// The words before the first "--" go to the parser; those after it are files whatever they
// look like, added to the files of the subcommand given.
struct SplitArguments {
  std::vector<std::string> words;
  std::vector<std::string> files;
};

// Only the first "--" separates: "show a.mp3 -- -b.mp3 --" gives the words show and a.mp3, and the
// files -b.mp3 and "--".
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
// The first word given to `command` that looks like an option it does not have: CLI11 would
// blame a missing FILE instead ("show -x.mp3"). Empty when there is none.
std::string UnknownOption(const CLI::App& command, const std::vector<std::string>& words) {
  // Words up to and including the command's name are passed over, since an option there is not the
  // command's own.
  bool inCommand = false;
  for (const std::string& word : words) {
    if (!inCommand) {
      inCommand = word == command.get_name();
      continue;
    }
    // A lone "-" does not count as an option.
    if (word.size() < 2 || word[0] != '-') continue;
    // "--name=value" by its name; "-rq" by its first letter, as CLI11 reads it.
    const std::string name = word[1] == '-' ? word.substr(0, word.find('=')) : word.substr(0, 2);
    // The lookup gives null for an unknown name instead of throwing. The help names are let
    // through whatever it says, so they are not reported as unknown.
    if (command.get_option_no_throw(name) == nullptr && name != "--help" && name != "-h") {
      return word;
    }
  }
  return {};
}

// Starts from the parser's own message and replaces it where a clearer cause is found. With a
// known subcommand that is its first unknown option, so "show -x.mp3" names -x.mp3; with none it
// is the first word itself. Any other error keeps the parser's text.
void ReportParseError(const CLI::ParseError& e, const std::vector<std::string>& words,
                      const CLI::App& app) {
  std::string message = e.what();
  const std::vector<CLI::App*> given = app.get_subcommands();
  if (!given.empty()) {
    const std::string unknown = UnknownOption(*given.front(), words);
    if (!unknown.empty()) {
      message = given.front()->get_name() + ": unknown option \"" + cli::EscapeControls(unknown) +
                "\" (a file whose name starts with \"-\" goes after \"--\")";
    }
  } else if (!words.empty()) {
    const std::string& first = words.front();
    if (first.rfind('-', 0) == 0) {
      message = "unknown option \"" + first + "\"";
    } else {
      message = "unknown subcommand \"" + first + "\"";
    }
  }
  cli::UsageError(message + " (see --help)");
}

// A text option's value as UTF-8; a usage error when it is not text in the locale's charset.
bool DecodeArgument(const char* option, std::string& text) {
  // The text is overwritten only on success, so the error message can still quote the word as it
  // was given.
  std::optional<std::string> utf8 = cli::FromLocale(text);
  if (!utf8) {
    cli::UsageError(std::string(option) + ": \"" + cli::EscapeControls(text) +
                    "\" is not text in the locale's character set");
    return false;
  }
  text = std::move(*utf8);
  return true;
}

// The commands, as the first word names them. Only the command named is set up: setting them
// all up costs a short run more than its work. Help, the version, or a first word that names
// no command sets them all up.
constexpr std::string_view kCommandNames[] = {
    "show",   "set",    "strip", "deduce", "rename", "sync",   "number",  "genres",
    "export", "macros", "copy",  "order",  "check",  "repair", "history", "undo"};

// The result points into the static table and not into the words, so it stays valid however they
// change. It is empty for no words, for an option such as --help and for an unknown name, which
// Run takes as a call to set up every command.
std::string_view NamedCommand(const std::vector<std::string>& words) {
  if (words.empty()) return {};
  for (std::string_view name : kCommandNames) {
    if (words.front() == name) return name;
  }
  return {};
}

// Null stands for a subcommand that was not set up, so the branches in Run can ask about each one
// without a test of their own.
bool Parsed(const CLI::App* command) {
  return command != nullptr && command->parsed();
}

// Runs a command that changes files: one entry of the journal, stopped between two files by
// Ctrl-C, SIGTERM or SIGHUP.
template <typename Command>
int RunWriting(journal::Installation& journal, const std::string& name, Command command) {
  // Comes first: without a usable journal the command could not be taken back, so it does not
  // start.
  if (!cli::JournalUsable(journal)) return cli::kExitSomeFailed;
  // Signals are caught before the scope opens, so none of the three can end the process while the
  // entry is open.
  cli::CatchStopSignals();
  // Changes are made in batches, after the files were reported on: a late failure says so.
  bool lateFailure = false;
  // The handler refers to a local of this function, which is why it is taken off again before the
  // function returns.
  journal.OnFailure([&lateFailure](const std::string& path, int error) {
    lateFailure = true;
    std::cout.flush();
    std::cerr << cli::kProgramName << ": " << path << ": " << mpeg::platform::ErrorText(error)
              << "; left as it was\n";
  });
  int status = cli::kExitOk;
  {
    // The inner block closes the journal entry before the handler is removed and before
    // LastCommandUnfinished is asked: failures of the last batch must still reach the handler, and
    // the answer is about a closed entry.
    const journal::CommandScope scope(name);
    status = command();
  }
  journal.OnFailure(nullptr);
  if (journal.LastCommandUnfinished()) {
    // A success is said only once the journal holds it: else the next command would take it
    // back after this one said it was done.
    std::cout.flush();
    std::cerr << cli::kProgramName << ": " << name
              << ": the journal could not record that the command finished; it is not finished,"
                 " and the next command puts its files back as they were\n";
    return cli::kExitSomeFailed;
  }
  // A late failure overrides a status of 0, because the command had already counted that file as
  // done.
  return lateFailure ? cli::kExitSomeFailed : status;
}

int Run(int argc, char** argv, journal::Installation& journal) {
  CLI::App app{"Reads and writes the ID3v1 tags of MPEG audio files.", cli::kProgramName};
  app.set_version_flag("--version", std::string(mpeg::kProgramVersion));
  // Exactly one subcommand: a line with none, or with two, fails in the parse.
  app.require_subcommand(1);
  app.footer(
      "Exit status: 0 when every file succeeded, 1 when some failed (one line each on stderr:\n"
      "\"merlivaid3-cli: PATH: reason\"), 2 for a usage error. A file without MPEG audio is\n"
      "shown by show and deduce, and counts as failed; no command writes to it or renames it.\n"
      "Texts are read in the locale's character set and printed as UTF-8; tags hold Latin-1:\n"
      "set fits a value into its field (other scripts transliterated, long values cut at a\n"
      "word) and says so; --strict refuses it instead. Every word after -- is a file.");

  // -r and --quiet, shared by every command that takes files; one command runs.
  cli::CommonOptions common;
  // Split comes before any subcommand is set up, since the first word decides which ones are
  // needed.
  SplitArguments split = Split(argc, argv);
  const std::string_view named = NamedCommand(split.words);
  // For "set -t X a.mp3" only wanted("set") holds; when named is empty it holds for every name and
  // all the blocks below run.
  const auto wanted = [named](std::string_view name) { return named.empty() || named == name; };

  cli::ShowOptions show;
  // This pointer and its like below stay null when their block is skipped, so later code must test
  // them, or go through Parsed, before using them.
  CLI::App* showCmd = nullptr;
  CLI::Option* formatOpt = nullptr;
  if (wanted("show")) {
    showCmd = app.add_subcommand(
        "show", "Print one line per file: the tag and the stream, or TEMPLATE expanded for it");
    // Bound to no variable: the value is fetched after the parse, and only when the option was
    // given. Otherwise show.format stays unset, which is how Show knows to print its default line.
    formatOpt = showCmd->add_option(
        "--format", "Macro template, e.g. \"%A,T% - %T,T%\" (items %NAME,align,width,fill,case%)");
    CLI::Option* jsonOpt =
        showCmd->add_flag("--json", show.json, "One JSON object per line with every field");
    // Giving both --format and --json is a parse error, so Show never has to choose between them.
    formatOpt->excludes(jsonOpt);
    cli::AddFileArguments(*showCmd, show.files, common);
  }

  cli::SetOptions set;
  // Only targets for the parser. They are copied into set.edit further down where their option was
  // given, since an empty string alone cannot tell an emptied field from one that was not named.
  std::string title, artist, album, year, comment, genre;
  int track = 0;
  CLI::App* setCmd = nullptr;
  CLI::Option *titleOpt = nullptr, *artistOpt = nullptr, *albumOpt = nullptr, *yearOpt = nullptr,
              *commentOpt = nullptr, *genreOpt = nullptr, *trackOpt = nullptr;
  if (wanted("set")) {
    setCmd = app.add_subcommand(
        "set", "Change the named fields and save the tag; the others stay as the file has them");
    titleOpt = setCmd->add_option("-t,--title", title, "Title (fitted into 30 bytes)");
    artistOpt = setCmd->add_option("-a,--artist", artist, "Artist (fitted into 30 bytes)");
    albumOpt = setCmd->add_option("-A,--album", album, "Album (fitted into 30 bytes)");
    yearOpt = setCmd->add_option("-y,--year", year, "Year (fitted into 4 bytes)");
    commentOpt = setCmd->add_option("-c,--comment", comment,
                                    "Comment (fitted into 30 bytes, 28 beside a track)");
    genreOpt = setCmd->add_option(
        "-g,--genre", genre, "Genre: a name of the list (any case and accents), or a code 0-255");
    // The range makes the later cast to one byte lossless: 255 passes, 256 is a parse error.
    trackOpt =
        setCmd->add_option("-T,--track", track, "Track number 0-255")->check(CLI::Range(0, 255));
    setCmd->add_flag("--strict", set.strict,
                     "Refuse (exit 2, nothing written) a value that fitting would change or cut");
    cli::AddFileArguments(*setCmd, set.files, common);
    cli::AddPreserveTimes(*setCmd, common);
  }

  std::vector<std::string> stripFiles;
  CLI::App* stripCmd = nullptr;
  if (wanted("strip")) {
    stripCmd = app.add_subcommand("strip", "Remove the tag");
    cli::AddFileArguments(*stripCmd, stripFiles, common);
    cli::AddPreserveTimes(*stripCmd, common);
  }

  cli::DeduceOptions deduce;
  CLI::App* deduceCmd = nullptr;
  CLI::Option* deducePatternOpt = nullptr;
  if (wanted("deduce")) {
    deduceCmd = app.add_subcommand(
        "deduce", "Print the artist and title deduced from each name \"artist - title.ext\"");
    deducePatternOpt = deduceCmd->add_option(
        "--pattern",
        "Fields between literal texts, e.g. \"%TR% - %A% - %T%\" (fields: %A% %T% %ALB% %Y% "
        "%TR% %CMNT%; default \"%A% - %T%\")");
    deduceCmd->add_flag("--all", deduce.all, "Every file, not only those without a tag");
    deduceCmd->add_flag("--write", deduce.write, "Also write them into the tags");
    cli::AddFileArguments(*deduceCmd, deduce.files, common);
    cli::AddPreserveTimes(*deduceCmd, common);
  }

  cli::RenameOptions rename;
  CLI::App* renameCmd = nullptr;
  CLI::Option* renamePatternOpt = nullptr;
  if (wanted("rename")) {
    renameCmd = app.add_subcommand(
        "rename", "Rename each file to \"artist - title\" and the extension of its stream");
    renamePatternOpt = renameCmd->add_option(
        "--pattern",
        "Macro template of the new name, e.g. \"%TR,R,2,0% - %A% - %T%\" (an item without "
        "alignment letter is taken as is)");
    renameCmd->add_flag("--portable", rename.portable,
                        "Names that FAT, exFAT and NTFS accept (USB sticks, car stereos)");
    renameCmd->add_flag("--dry-run", rename.dryRun, "Print old -> new and change nothing");
    cli::AddFileArguments(*renameCmd, rename.files, common);
  }

  cli::SyncOptions sync;
  bool fromV2 = false;
  CLI::App* syncCmd = nullptr;
  if (wanted("sync")) {
    syncCmd = app.add_subcommand(
        "sync", "Write each file's ID3v1 tag from its ID3v2 tag; nothing else in the file changes");
    // The check is done by required(): without the flag the parse fails, so fromV2 is not looked
    // at again.
    syncCmd->add_flag("--from-v2", fromV2, "Take the fields from the ID3v2 tag (required)")
        ->required();
    syncCmd->add_flag("--dry-run", sync.dryRun,
                      "Print the fields each tag would get ([fitted], [cut]) and write nothing");
    cli::AddFileArguments(*syncCmd, sync.files, common);
    cli::AddPreserveTimes(*syncCmd, common);
  }

  cli::NumberOptions number;
  CLI::App* numberCmd = nullptr;
  if (wanted("number")) {
    numberCmd = app.add_subcommand(
        "number", "Write track numbers in the order of the files: start, start + 1, ...");
    numberCmd->add_option("--start", number.start, "First track number (default 1)")
        ->check(CLI::Range(1, 255));
    numberCmd->add_flag("--per-folder", number.perFolder,
                        "Count apart in each folder, each from the start");
    cli::AddFileArguments(*numberCmd, number.files, common);
    cli::AddPreserveTimes(*numberCmd, common);
  }

  CLI::App* genresCmd = wanted("genres")
                            ? app.add_subcommand("genres", "Print the genre list: code and name")
                            : nullptr;

  cli::ExportOptions exportList;
  CLI::App* exportCmd = nullptr;
  if (wanted("export")) {
    exportCmd = cli::AddExportCommand(app, exportList);
    cli::AddCommonFlags(*exportCmd, common);
  }
  CLI::App* macrosCmd = wanted("macros") ? cli::AddMacrosCommand(app) : nullptr;
  cli::CopyOptions copy;
  CLI::App* copyCmd = nullptr;
  if (wanted("copy")) {
    copyCmd = cli::AddCopyCommand(app, copy);
    cli::AddCommonFlags(*copyCmd, common);
  }
  cli::OrderOptions order;
  CLI::App* orderCmd = wanted("order") ? cli::AddOrderCommand(app, order) : nullptr;
  cli::CheckOptions check;
  CLI::App* checkCmd = nullptr;
  if (wanted("check")) {
    checkCmd = cli::AddCheckCommand(app, check);
    cli::AddCommonFlags(*checkCmd, common);
  }
  cli::RepairOptions repair;
  CLI::App* repairCmd = nullptr;
  if (wanted("repair")) {
    repairCmd = cli::AddRepairCommand(app, repair);
    cli::AddCommonFlags(*repairCmd, common);
  }
  CLI::App* historyCmd =
      wanted("history")
          ? app.add_subcommand(
                "history",
                "List the recent commands that changed files: id, start, name, files, state")
          : nullptr;
  cli::UndoOptions undo;
  std::int64_t undoId = 0;
  CLI::App* undoCmd = nullptr;
  CLI::Option* undoIdOpt = nullptr;
  if (wanted("undo")) {
    undoCmd = app.add_subcommand(
        "undo", "Put the files of the last command that changed them back as they were");
    undoIdOpt = undoCmd->add_option("--id", undoId, "Undo this command of the history instead");
  }

  // One row per subcommand: the list its files go to, or null when it takes none. Rows of commands
  // that were not set up have a null command and are passed over. A new subcommand needs a row
  // here, else files given to it after "--" would be dropped without a word.
  const std::vector<std::pair<CLI::App*, std::vector<std::string>*>> fileLists{
      {showCmd, &show.files},     {setCmd, &set.files},       {stripCmd, &stripFiles},
      {deduceCmd, &deduce.files}, {renameCmd, &rename.files}, {exportCmd, &exportList.files},
      {syncCmd, &sync.files},     {numberCmd, &number.files}, {macrosCmd, nullptr},
      {genresCmd, nullptr},       {historyCmd, nullptr},      {undoCmd, nullptr},
      {copyCmd, &copy.files},     {orderCmd, &order.folders}, {checkCmd, &check.files},
      {repairCmd, &repair.files}};
  if (!split.files.empty()) {
    for (const auto& [command, files] : fileLists) {
      // The parser never sees the files after "--", so "show -- -a.mp3" would fail for want of a
      // FILE unless that is relaxed here. The lookup throws when the name is absent, so each
      // command with a list must register its positional as FILE, the folders of order included.
      if (command != nullptr && files != nullptr) command->get_option("FILE")->required(false);
    }
  }
  cli::AddCodePageOption(app);
  try {
    // CLI11 takes the words of a vector from its back, so they have to be handed over in reverse.
    std::vector<std::string> reversed(split.words.rbegin(), split.words.rend());
    app.parse(reversed);
  } catch (const CLI::ParseError& e) {
    // Help and version also arrive as exceptions, with exit code 0; app.exit prints their text.
    if (e.get_exit_code() == 0) return app.exit(e);  // --help, --version
    ReportParseError(e, split.words, app);
    return cli::kExitUsage;
  }
  for (const auto& [command, files] : fileLists) {
    if (!Parsed(command) || split.files.empty()) continue;
    // "genres -- x" is refused here, because the parser did not see x and could not object to it.
    if (files == nullptr) {
      cli::UsageError(command->get_name() + " takes no files (see --help)");
      return cli::kExitUsage;
    }
    // Appended behind the files the parser found, which keeps the order of the command line;
    // number, copy and other commands that go by that order depend on it.
    files->insert(files->end(), split.files.begin(), split.files.end());
  }
  // Runs after the files behind "--" have joined their list, so with -r a folder named there is
  // expanded as well.
  for (const auto& [command, files] : fileLists) {
    if (Parsed(command) && files != nullptr && common.recursive) cli::ExpandFolders(*files);
  }
  cli::SetQuiet(common.quiet);
  journal.KeepModificationTimes(common.preserveTimes);
  if (formatOpt != nullptr && *formatOpt) show.format = formatOpt->as<std::string>();
  if (deducePatternOpt != nullptr && *deducePatternOpt)
    deduce.pattern = deducePatternOpt->as<std::string>();
  if (renamePatternOpt != nullptr && *renamePatternOpt)
    rename.pattern = renamePatternOpt->as<std::string>();
  // Texts come in the locale's charset (file names stay the bytes they are); commands take UTF-8.
  const std::pair<const char*, std::string*> texts[] = {
      {"--title", &title}, {"--artist", &artist},   {"--album", &album},
      {"--year", &year},   {"--comment", &comment}, {"--genre", &genre}};
  // Three commands have a --pattern; their rows can stand side by side because only one command is
  // parsed and unset values are skipped.
  const std::pair<const char*, std::optional<std::string>*> optionalTexts[] = {
      {"--format", &show.format},
      {"--pattern", &deduce.pattern},
      {"--pattern", &rename.pattern},
      {"--group-by", &exportList.groupBy},
      {"--folders", &copy.folders},
      {"--pattern", &copy.pattern},
      {"--by", &order.by}};
  // An option that was not given leaves an empty text, which FromLocale returns unchanged, so no
  // test for its presence is needed.
  for (const auto& [option, text] : texts) {
    if (!DecodeArgument(option, *text)) return cli::kExitUsage;
  }
  for (const auto& [option, text] : optionalTexts) {
    if (*text && !DecodeArgument(option, **text)) return cli::kExitUsage;
  }

  // Whatever a command does, it first puts back the files of one that was interrupted.
  cli::RecoverAbandoned(journal);
  // Both recoveries wait until the checks above have passed, so a line refused there touches no
  // file. They also precede commands that only read, so show or export sees the files as they were
  // put back.
  cli::RecoverStickWork(journal);

  if (Parsed(showCmd)) {
    return cli::Show(show);
  }
  if (Parsed(setCmd)) {
    cli::TagEdit& edit = set.edit;
    if (*titleOpt) edit.title = title;
    if (*artistOpt) edit.artist = artist;
    if (*albumOpt) edit.album = album;
    if (*yearOpt) edit.year = year;
    if (*commentOpt) edit.comment = comment;
    if (*trackOpt) edit.track = static_cast<std::uint8_t>(track);
    if (*genreOpt) {
      // The text has been decoded by now, so a name with accents is compared as UTF-8. No value
      // means neither a known name nor a code, and the error then offers the nearest name.
      edit.genre = cli::ParseGenre(genre);
      if (!edit.genre) {
        cli::UsageError("--genre: \"" + genre +
                        "\" is neither a genre of the list (see the command genres) nor a code "
                        "0-255; the nearest name is \"" +
                        cli::NearestGenre(genre) + "\"");
        return cli::kExitUsage;
      }
    }
    // Asked once all the fields are in: "set a.mp3" alone ends here, before RunWriting, and so
    // leaves no entry in the journal.
    if (edit.Empty()) {
      cli::UsageError("set: give at least one field to change (see set --help)");
      return cli::kExitUsage;
    }
    return RunWriting(journal, "set", [&] { return cli::Set(set); });
  }
  if (Parsed(stripCmd)) {
    return RunWriting(journal, "strip", [&] { return cli::Strip(stripFiles); });
  }
  if (Parsed(deduceCmd)) {
    // Without --write this only prints, so it opens no journal entry and does not need a usable
    // journal; the dry runs below are called directly for the same reason.
    if (!deduce.write) return cli::Deduce(deduce);
    return RunWriting(journal, "deduce --write", [&] { return cli::Deduce(deduce); });
  }
  if (Parsed(renameCmd)) {
    if (rename.dryRun) return cli::Rename(rename);
    return RunWriting(journal, "rename", [&] { return cli::Rename(rename); });
  }
  if (Parsed(numberCmd)) {
    return RunWriting(journal, "number", [&] { return cli::Number(number); });
  }
  if (Parsed(syncCmd)) {
    if (sync.dryRun) return cli::SyncFromV2(sync);
    return RunWriting(journal, "sync --from-v2", [&] { return cli::SyncFromV2(sync); });
  }
  if (Parsed(copyCmd)) {
    // The journal is passed to a dry run too, but no CommandScope is opened around it.
    if (copy.dryRun) return cli::Copy(copy, journal);
    return RunWriting(journal, "copy", [&] { return cli::Copy(copy, journal); });
  }
  if (Parsed(orderCmd)) {
    return RunWriting(journal, "order", [&] { return cli::Order(order, journal); });
  }
  if (Parsed(genresCmd)) return cli::Genres();
  if (Parsed(exportCmd)) return cli::Export(exportList);
  if (Parsed(macrosCmd)) return cli::Macros();
  if (Parsed(checkCmd)) return cli::Check(check);
  if (Parsed(repairCmd)) {
    if (repair.dryRun) return cli::Repair(repair);
    return RunWriting(journal, "repair", [&] { return cli::Repair(repair); });
  }
  if (Parsed(historyCmd)) return cli::History(journal);
  if (Parsed(undoCmd)) {
    // The id is set only when given; unset, it makes Undo take the last finished command.
    if (*undoIdOpt) undo.id = undoId;
    // Called without RunWriting: Undo checks the journal itself and works on an entry that already
    // exists.
    return cli::Undo(journal, undo);
  }
  // Not reached after a successful parse, which requires one subcommand, as each of them has a
  // branch above.
  return cli::kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
  // Has to come before the first output to have a defined effect. The C and C++ streams then
  // buffer apart, so printf mixed with std::cout could come out in the wrong order.
  std::ios::sync_with_stdio(false);
  // Takes the locale from the environment. It must precede the next line, which asks the C library
  // for it, and the decoding of arguments in Run, which reads the character set through
  // nl_langinfo.
  std::setlocale(LC_ALL, "");
  mpeg::SetLocale(mpeg::LocaleFromCLibrary());
  // Keeps this value when an exception leaves Run before it returns a status.
  int status = cli::kExitSomeFailed;
  try {
    // Every change any command makes goes through the journal.
    journal::Installation journal;
    status = Run(argc, argv, journal);
  } catch (const std::exception& e) {
    std::cout.flush();
    std::cerr << cli::kProgramName << ": " << e.what() << '\n';
  }
  // Output that never arrived is a failure, whatever the files gave.
  if (!std::cout.flush()) {
    // Buffered output may meet a full disk only at this last flush, so a status of 0 cannot be
    // settled before it.
    std::cerr << cli::kProgramName << ": write error\n";
    return cli::kExitSomeFailed;
  }
  return status;
}
