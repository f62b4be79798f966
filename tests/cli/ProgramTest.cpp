#include "CliTest.h"

namespace clitest {
namespace {

class ProgramTest : public CliTest {};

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
    const std::string shown = args.empty() ? "(none)" : args.front();
    EXPECT_EQ(r.status, 2) << shown;
    EXPECT_NE(r.err, "") << shown;
    EXPECT_EQ(Read(path), testfiles::Fixture(kTagged)) << shown;
  }
}

TEST_F(ProgramTest, PathsAfterDoubleDashMayStartWithADash) {
  const std::string path = Copy(kTagged, "-a.mp3");
  const CliResult r = RunCli({"show", "--format", "%T,T%", "--", path});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Fixture Title\n");
}

TEST_F(ProgramTest, ProgressLineOnlyOnATerminalAndOnlyForManyFiles) {
  std::vector<std::string> many{"show", "--format", "%FN,T%"};
  const std::string bytes = testfiles::Fixture(kUntagged);
  for (int i = 0; i < 301; ++i) many.push_back(Write(std::to_string(i) + ".mp3", bytes));

  const CliResult onTerminal = RunCliWithTerminal(many);
  EXPECT_EQ(onTerminal.status, 0);
  EXPECT_NE(onTerminal.err.find("merlivaid3-cli: 64/301"), std::string::npos) << onTerminal.err;
  EXPECT_NE(onTerminal.err.find("merlivaid3-cli: 301/301"), std::string::npos) << onTerminal.err;
  EXPECT_EQ(Lines(onTerminal.out).size(), 301u);

  const CliResult piped = RunCli(many);
  EXPECT_EQ(piped.status, 0);
  EXPECT_EQ(piped.err, "");

  const std::vector<std::string> few(many.begin(), many.begin() + 3 + 300);
  const CliResult fewOnTerminal = RunCliWithTerminal(few);
  EXPECT_EQ(fewOnTerminal.status, 0);
  EXPECT_EQ(fewOnTerminal.err, "");
}

}  // namespace
}  // namespace clitest
