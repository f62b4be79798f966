/*
 * Runs the command line program as a whole and checks what it prints, its exit status and the
 * files it leaves behind, for the parts that belong to no single command: genre list, help, usage
 * errors, "--" and the progress line. Most tests copy a fixture into the test's folder, pass words
 * to RunCli and compare the CliResult. Status 0 means success here and 2 a command line that was
 * refused. One test changes the process's current folder and must put it back for those that
 * follow.
 */
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "CliTest.h"

namespace clitest {
namespace {

class ProgramTest : public CliTest {};

// Codes start at 0 and have no gaps, so a line's index is also its code: lines[17] must begin with
// 17. The size is asserted first because the last index read is 125.
TEST_F(ProgramTest, GenresListsCodeAndName) {
  const CliResult r = RunCli({"genres"});
  EXPECT_EQ(r.status, 0);
  const std::vector<std::string> lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 126u);
  EXPECT_EQ(lines[0], "0\tBlues");
  EXPECT_EQ(lines[17], "17\tRock");
  EXPECT_EQ(lines[92], "92\tProgessive Rock");
  EXPECT_EQ(lines[125], "125\tDance Hall");
}

TEST_F(ProgramTest, VersionAndHelp) {
  const CliResult version = RunCli({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "MerlivaID3 1.2\n");

  const CliResult help = RunCli({"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* command : {"show", "set", "strip", "deduce", "rename", "genres"}) {
    EXPECT_NE(help.out.find(command), std::string::npos) << command;
  }
}

// Only the command named is set up for a run: each one the help lists must still be found,
// with its own options.
TEST_F(ProgramTest, EveryCommandTheHelpListsAnswersItsOwnHelp) {
  const CliResult help = RunCli({"--help"});
  ASSERT_EQ(help.status, 0);
  const std::size_t listed = help.out.find("Subcommands:\n");
  ASSERT_NE(listed, std::string::npos) << help.out;
  std::vector<std::string> commands;
  std::istringstream lines(help.out.substr(listed));
  std::string line;
  // The text starts at the heading itself, so this first read drops "Subcommands:". The loop then
  // ends at the first line not indented by two spaces, which closes the list.
  std::getline(lines, line);
  while (std::getline(lines, line) && line.rfind("  ", 0) == 0) {
    // The name runs from column 2 to the next space: in "  show  ..." that space is at 6, so 6 - 2
    // = 4 characters are taken. Without a later space the count is huge and substr takes the rest
    // of the line.
    commands.push_back(line.substr(2, line.find(' ', 2) - 2));
  }
  // Without this count, a list parsed short or empty would let the loop below pass while checking
  // little or nothing.
  EXPECT_EQ(commands.size(), 16u) << help.out;
  for (const std::string& command : commands) {
    const CliResult own = RunCli({command, "--help"});
    EXPECT_EQ(own.status, 0) << command << own.err;
    // The space after the name keeps a command from matching the usage line of another whose name
    // merely begins the same.
    EXPECT_NE(own.out.find("Usage: merlivaid3-cli " + command + " "), std::string::npos)
        << command << own.out;
    EXPECT_NE(own.out.find("--codepage"), std::string::npos) << command << own.out;
  }
}

// Each case breaks the command line in its own way: no command, an unknown one, no file, an
// unknown option, two output options together, or a word too many. The file is read after every
// run, since a refused command must not have begun its work.
TEST_F(ProgramTest, UsageErrorsExitWithTwo) {
  const std::string path = Copy(kTagged, "a.mp3");
  const std::vector<std::vector<std::string>> cases{
      {},
      {"frobnicate", path},
      {"show"},
      {"show", "--bogus", path},
      {"show", "--json", "--format", "%T%", path},
      {"strip"},
      {"rename", "--force", path},
      {"genres", "extra"},
  };
  for (const auto& args : cases) {
    const CliResult r = RunCli(args);
    // The case without arguments has no front() to take, so it needs a label of its own.
    const std::string shown = args.empty() ? "(none)" : args.front();
    EXPECT_EQ(r.status, 2) << shown;
    EXPECT_NE(r.err, "") << shown;
    EXPECT_EQ(Read(path), testsupport::Fixture(kTagged)) << shown;
  }
}

TEST_F(ProgramTest, ParserErrorsAreOneLineNamingTheBadWord) {
  struct Case {
    std::vector<std::string> args;
    std::string named;
  };
  const std::vector<Case> cases{
      {{"bogus", "a.mp3"}, "unknown subcommand \"bogus\""},
      {{"-v"}, "unknown option \"-v\""},
      {{"show", "--bogus", "a.mp3"}, "--bogus"},
      {{"set", "--track", "seven", "a.mp3"}, "seven"},
      {{"genres", "--", "a.mp3"}, "genres"},
  };
  for (const Case& c : cases) {
    const CliResult r = RunCli(c.args);
    EXPECT_EQ(r.status, 2) << c.args.front();
    // Asserted rather than expected, so the next checks look at a single message. rfind with
    // position 0 matches only at the start, so 0 means that the line begins with the program's
    // name.
    ASSERT_EQ(Lines(r.err).size(), 1u) << r.err;
    EXPECT_EQ(r.err.rfind("merlivaid3-cli: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
  }
}

TEST_F(ProgramTest, AfterDoubleDashEveryWordIsAFile) {
  const std::string a = Copy(kTagged, "a.mp3");
  Copy(kTagged, "-h");
  Copy(kUntagged, "--album=x.mp3");
  Copy(kTagged, "-n.mp3");
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  // The cases put "--" after an option's value, after a file, and after an option that itself
  // follows a file. Words before it are still parsed as usual, so "a.mp3" is listed too, and "-h"
  // behind it must print a name instead of the help.
  const std::vector<Case> cases{
      {{"show", "--format", "%FN,T%", "--", "-n.mp3"}, "-n.mp3\n"},
      {{"show", "--format", "%FN,T%", "a.mp3", "--", "-n.mp3", "-h"}, "a.mp3\n-n.mp3\n-h\n"},
      {{"show", "a.mp3", "--format", "%FN,T%", "--", "--album=x.mp3"}, "a.mp3\n--album=x.mp3\n"},
  };
  // Names that look like options only do so when given as they are, from their folder.
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(Folder());
  for (const Case& c : cases) {
    const CliResult r = RunCli(c.args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.out);
  }
  // A file named like an option is written, not taken for one.
  const CliResult set = RunCli({"set", "--title", "Dashed", "--", "--album=x.mp3"});
  // Restored before the results are checked. Only EXPECT is used while the folder is changed: a
  // failing ASSERT would return early and leave later tests in the wrong folder.
  std::filesystem::current_path(before);
  EXPECT_EQ(set.status, 0) << set.err;
  const std::string written = Read(Folder() + "/--album=x.mp3");
  // The tag is the last 128 bytes and its title follows the 3 bytes of "TAG", so it starts 125
  // bytes from the end.
  EXPECT_EQ(written.substr(written.size() - 125, 6), "Dashed");
  EXPECT_EQ(Read(a), testsupport::Fixture(kTagged));
}

TEST_F(ProgramTest, ProgressLineOnlyOnATerminalAndOnlyForManyFiles) {
  std::vector<std::string> many{"show", "--format", "%FN,T%"};
  const std::string bytes = testsupport::Fixture(kUntagged);
  // 301 is just enough files for progress to be drawn; the last part of the test shows that 300 is
  // not.
  for (int i = 0; i < 301; ++i) many.push_back(Write(std::to_string(i) + ".mp3", bytes));

  const CliResult onTerminal = RunCliWithTerminal(many);
  EXPECT_EQ(onTerminal.status, 0);
  EXPECT_NE(onTerminal.err.find("merlivaid3-cli: 64/301"), std::string::npos) << onTerminal.err;
  EXPECT_NE(onTerminal.err.find("merlivaid3-cli: 301/301"), std::string::npos) << onTerminal.err;
  EXPECT_EQ(Lines(onTerminal.out).size(), 301u);

  const CliResult piped = RunCli(many);
  EXPECT_EQ(piped.status, 0);
  EXPECT_EQ(piped.err, "");

  // With stdout on the same terminal, no file's line shares a line with the progress.
  const CliResult shared = RunCliOnTerminal(many);
  EXPECT_EQ(shared.status, 0);
  int shown = 0;
  for (const std::string& line : Lines(shared.err)) {
    if (line.find(".mp3") == std::string::npos) continue;
    ++shown;
    // Progress drawn on this line is wiped ("\r\x1b[K") before the name is written.
    const std::size_t progress = line.rfind("/301");
    if (progress == std::string::npos) continue;
    // When the wipe is missing, clear is npos, the largest value of its type, and the comparison
    // below fails as it should.
    const std::size_t clear = line.find("\r\x1b[K", progress);
    EXPECT_LT(clear, line.find(".mp3", progress)) << line;
  }
  EXPECT_EQ(shown, 301);

  // The first 3 words are the command, its option and the format; the 300 after them are files,
  // one fewer than before.
  const std::vector<std::string> few(many.begin(), many.begin() + 3 + 300);
  const CliResult fewOnTerminal = RunCliWithTerminal(few);
  EXPECT_EQ(fewOnTerminal.status, 0);
  EXPECT_EQ(fewOnTerminal.err, "");
}

}  // namespace
}  // namespace clitest
