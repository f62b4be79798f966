#include <nlohmann/json.hpp>
#include <string>
#include <vector>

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

// Every form that shows a tag's texts reads its bytes in the code page named: the default line,
// a template, JSON, an export, a rename's new name. Without it, the same bytes are Latin-1.
TEST_F(CodePageTest, EveryOutputFormReadsTheTagInTheCodePage) {
  const std::string path = Copy(kUntagged, "kino.mp3");
  const CliResult set = RunCli({"set", "--codepage", "cp1251", "--artist", "Кино", "--title",
                                "Группа крови", "--album", "Звезда", path});
  ASSERT_EQ(set.status, 0) << set.err;
  ASSERT_EQ(ParseTag(Read(path)).artist, "\xCA\xE8\xED\xEE");

  struct Form {
    const char* name;
    std::vector<std::string> args;
  };
  const std::vector<Form> forms = {
      {"default line", {"show"}},
      {"template", {"show", "--format", "%A,T% - %T,T% (%ALB,T%)"}},
      {"json", {"show", "--json"}},
      {"export csv", {"export", "--template", "csv"}},
      {"export text", {"export", "--template", "text"}},
      {"rename", {"rename", "--dry-run"}},
  };
  for (const Form& form : forms) {
    SCOPED_TRACE(form.name);
    std::vector<std::string> args = form.args;
    args.insert(args.begin() + 1, {"--codepage", "cp1251"});
    args.push_back(path);
    const CliResult cp1251 = RunCli(args);
    EXPECT_EQ(cp1251.status, 0) << cp1251.err;
    EXPECT_NE(cp1251.out.find("Кино"), std::string::npos) << cp1251.out;
    if (form.args[0] != "rename") {
      EXPECT_NE(cp1251.out.find("Группа крови"), std::string::npos) << cp1251.out;
    }
    EXPECT_EQ(cp1251.out.find("Êèíî"), std::string::npos) << cp1251.out;

    std::vector<std::string> plain = form.args;
    plain.push_back(path);
    const CliResult latin1 = RunCli(plain);
    EXPECT_EQ(latin1.status, 0) << latin1.err;
    EXPECT_NE(latin1.out.find("Êèíî"), std::string::npos) << latin1.out;
    EXPECT_EQ(latin1.out.find("Кино"), std::string::npos) << latin1.out;
  }
  // The template's album shows the whole field in the code page too.
  const CliResult shown =
      RunCli({"show", "--codepage", "cp1251", "--format", "%A,T% - %T,T% (%ALB,T%)", path});
  EXPECT_EQ(shown.out, "Кино - Группа крови (Звезда)\n");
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
