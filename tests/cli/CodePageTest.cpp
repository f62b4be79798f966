#include <nlohmann/json.hpp>

#include "CliTest.h"

namespace clitest {
namespace {

using testsupport::ParseTag;

class CodePageTest : public CliTest {};

// A stereo set to Windows-1251 shows Cyrillic: written in cp1251, read back in cp1251, byte
// for byte; read as Latin-1 the same bytes are what such a device's legacy tags look like
// elsewhere.
TEST_F(CodePageTest, Cp1251IsWrittenAndReadBackByteForByte) {
  const std::string path = Copy(kUntagged, "kino.mp3");
  const std::string cyrillic = "Кино - Группа крови";
  const std::string cp1251 = "\xCA\xE8\xED\xEE - \xC3\xF0\xF3\xEF\xEF\xE0 \xEA\xF0\xEE\xE2\xE8";

  const CliResult set = RunCli({"set", "--codepage", "cp1251", "--title", cyrillic, path});
  EXPECT_EQ(set.status, 0) << set.err;
  EXPECT_EQ(set.err, "") << "nothing stored differently";
  EXPECT_EQ(ParseTag(Read(path)).title, cp1251);

  const CliResult shown = RunCli({"show", "--json", "--codepage", "cp1251", path});
  EXPECT_EQ(shown.status, 0) << shown.err;
  EXPECT_EQ(nlohmann::json::parse(shown.out)["Title"], cyrillic);

  const CliResult latin1 = RunCli({"show", "--json", path});
  EXPECT_EQ(nlohmann::json::parse(latin1.out)["Title"], "Êèíî - Ãðóïïà êðîâè");

  // What cp1251 cannot hold is still fitted, and said.
  const CliResult greek = RunCli({"set", "--codepage", "cp1251", "--artist", "Βασίλης", path});
  EXPECT_EQ(greek.status, 0) << greek.err;
  EXPECT_EQ(greek.err, "merlivaid3-cli: artist stored as \"Vasilis\"\n");
}

TEST_F(CodePageTest, AnUnknownCodePageIsAUsageError) {
  const std::string path = Copy(kUntagged, "a.mp3");
  const std::string before = Read(path);
  const CliResult r = RunCli({"set", "--codepage", "utf8", "--title", "x", path});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("--codepage"), std::string::npos) << r.err;
  EXPECT_EQ(Read(path), before);
}

}  // namespace
}  // namespace clitest
