/*
 * Renders the records of the listed files through a template into one document, for standard
 * output or a file. Template and grouping are settled first, so a usage error there ends the
 * command before a file is loaded. The loop then gathers records in list order and, when an output
 * is named, the device and inode of the listed files. The output is opened only once the whole
 * document exists in memory, and WriteDocument checks the opened file against those same keys.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <utility>

#include "cli/AudioFile.h"
#include "cli/Commands.h"
#include "cli/Reporter.h"
#include "cli/Subcommands.h"
#include "cli/TagText.h"
#include "commands/ExportList.h"
#include "commands/ExportTemplate.h"
#include "platform/Platform.h"

namespace cli {

namespace {

// A built-in template by its name, else a template document read from a file.
std::optional<cmds::ExportTemplate> LoadTemplate(const std::string& nameOrFile) {
  std::string document = cmds::BuiltinTemplateDocument(nameOrFile);
  std::string name = nameOrFile;
  // An empty document is the sign that the name is not a built-in one; built-in names therefore
  // win over files of the same name.
  if (document.empty()) {
    std::ifstream in(nameOrFile, std::ios::binary);
    std::ostringstream text;
    if (!in || !(text << in.rdbuf())) {
      UsageError("--template: \"" + nameOrFile + "\" is no built-in template (" +
                 [] {
                   std::string names;
                   for (const std::string& builtin : cmds::BuiltinTemplateNames()) {
                     names += (names.empty() ? "" : ", ") + builtin;
                   }
                   return names;
                 }() +
                 ") and no readable file: " + SystemMessage(errno));
      return std::nullopt;
    }
    document = text.str();
    name = mpeg::platform::NamePart(nameOrFile);
  }
  std::string error;
  auto tmpl = cmds::ParseExportTemplate(document, name, error);
  if (!tmpl) UsageError("--template " + nameOrFile + ": " + error);
  return tmpl;
}

// The folder with a slash at its end: "/home/a" gives "/home/a/", while the root stays "/" and
// does not become "//". If the folder cannot be read, "/" stands in for it.
std::string CurrentFolder() {
  std::error_code ec;
  const std::string current = std::filesystem::current_path(ec).string();
  return ec || current == "/" ? "/" : current + "/";
}

// Which file a path reaches (device, inode), through symlinks, hard links and "..": names
// alone tell nothing of that.
using FileKey = std::pair<dev_t, ino_t>;
// Empty when stat fails, as for an output that does not exist yet.
std::optional<FileKey> KeyOf(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return FileKey{info.st_dev, info.st_ino};
}

// Writes the document over `path`, opened without cutting it first: the file opened is checked
// not to be one of the list's before anything of it is lost. 0, -1 when it is one, or errno.
int WriteDocument(const std::string& path, const std::string& document,
                  const std::set<FileKey>& listed) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) return errno;
  struct stat info {};
  int error = ::fstat(fd, &info) != 0 ? errno : 0;
  // The key comes from the open descriptor, not from the path, so the file checked is the file
  // written even if the name is pointed elsewhere meanwhile.
  if (error == 0 && listed.count({info.st_dev, info.st_ino}) != 0) error = -1;
  // Only a regular file is cut; a pipe or a terminal has no length to set, and ftruncate would
  // fail on it.
  if (error == 0 && S_ISREG(info.st_mode) && ::ftruncate(fd, 0) != 0) error = errno;
  // write may take only part of the bytes: if 4096 of 10000 go out, the next call starts at offset
  // 4096. An interrupted call is repeated, and a return of 0 becomes EIO so that the loop cannot
  // spin forever.
  for (std::size_t done = 0; error == 0 && done < document.size();) {
    const ssize_t n = ::write(fd, document.data() + done, document.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) error = n < 0 ? errno : EIO;
    if (n > 0) done += static_cast<std::size_t>(n);
  }
  // close can be the first to report a failed write, but it must not hide an earlier error.
  if (::close(fd) != 0 && error == 0) error = errno;
  return error;
}

}  // namespace

int Export(const ExportOptions& options) {
  const auto tmpl = LoadTemplate(options.templateName);
  if (!tmpl) return kExitUsage;

  cmds::ExportOptions exportOptions;
  if (options.groupBy) {
    std::string error;
    const auto groupBy = cmds::EngineTemplate(*options.groupBy, error);
    // An empty result is refused as well as a failed one; `error` is used only for the latter.
    if (!groupBy || groupBy->empty()) {
      UsageError("--group-by: " + (groupBy ? std::string("the template is empty") : error));
      return kExitUsage;
    }
    exportOptions.groupBy = *groupBy;
  }
  if (options.output) exportOptions.documentPath = mpeg::platform::FullPath(*options.output);
  exportOptions.currentFolder = CurrentFolder();

  Reporter reporter(options.files.size());
  AudioFile file;
  std::vector<mpeg::TMPEGAudio> records;
  const std::optional<FileKey> outputKey =
      options.output ? KeyOf(*options.output) : std::optional<FileKey>();
  std::set<FileKey> listed;
  const auto isListed = [&options] {
    UsageError("--output: \"" + EscapeControls(*options.output) +
               "\" is one of the files of the list");
    return kExitUsage;
  };
  for (const std::string& path : options.files) {
    const LoadResult result = file.Load(path);
    // The document must never take the place of a file of the list, whatever name reaches it.
    const std::optional<FileKey> key = options.output ? KeyOf(path) : std::nullopt;
    if (key) listed.insert(*key);
    // The path comparison works even when the output has no key yet; the key comparison catches
    // other names of the same file. `key` is tested first because two empty optionals compare
    // equal, which would make a missing listed file match a missing output.
    if (!exportOptions.documentPath.empty() &&
        (file.Record().FileName() == exportOptions.documentPath || (key && key == outputKey))) {
      return isListed();
    }
    // A file without a frame is listed all the same, as show shows it.
    if (result != LoadResult::kFailed) records.push_back(file.Record());
    if (result != LoadResult::kOk) reporter.Fail(path, file.Reason());
    reporter.FileDone();
  }

  const std::string document = cmds::ExportList(*tmpl, records, exportOptions);
  if (!options.output) {
    std::cout << document;
    return reporter.ExitStatus();
  }
  const int error = WriteDocument(*options.output, document, listed);
  // Reached when the output path led to no listed file during the loop but does so on opening. -1
  // cannot be mistaken for an errno value, since those are positive.
  if (error == -1) return isListed();
  if (error != 0) {
    reporter.Fail(*options.output, "cannot write the document: " + SystemMessage(error));
  }
  return reporter.ExitStatus();
}

CLI::App* AddExportCommand(CLI::App& app, ExportOptions& options) {
  CLI::App* command = app.add_subcommand(
      "export", "Write the list of files through a template: playlist, CSV, HTML, text...");
  command
      ->add_option("--template", options.templateName,
                   "Built-in template (m3u, csv, html, text) or template document FILE")
      ->required();
  // Set through a callback so that the optional stays empty unless the option is given. The
  // callbacks keep a reference to `options`, which must therefore outlive the parsing.
  command
      ->add_option_function<std::string>(
          "--group-by", [&options](const std::string& value) { options.groupBy = value; },
          "Macro template whose value groups the files, e.g. \"%ALB%\" or \"%A%\"")
      ->type_name("TEMPLATE");
  command
      ->add_option_function<std::string>(
          "--output", [&options](const std::string& value) { options.output = value; },
          "Write the document to DOC (default: standard output)")
      ->type_name("DOC");
  command->add_option("FILE", options.files, "MPEG audio files, in the order of the list");
  return command;
}

}  // namespace cli
