/*
 * Feeds file names and tags full of control characters to the commands and checks that none
 * reaches stdout or stderr raw. WriteAll creates the files from one table, With appends their
 * paths to a command, and ExpectNoRawControl scans the output. Line breaks are caught by counting
 * lines, since the scan works on text already split into lines.
 */
#include <string>
#include <vector>

#include "CliTest.h"

namespace clitest {
namespace {

using testsupport::Tag;
using testsupport::TagBytes;

// Names and tags that try to break lines, add columns or drive a terminal.
struct Hostile {
  const char* name;
  Tag tag;
};

// Each name holds " - ", so deduce finds an artist and a title in every one. The literal "\x9b" is
// kept apart from "31m" because a hex escape takes all hex digits that follow it.
const Hostile kHostile[] = {
    {"line\nfeed - a\nb.mp3", Tag{"ti\ntle", "ar\ntist", "al\nbum", "19\n9", "com\nment", 3, 17}},
    {"carriage\rreturn - c\rd.mp3", Tag{"ti\rtle", "ar\rtist", "al\rbum", "", "co\rm", 0, 8}},
    {"tab\there - t\tt.mp3", Tag{"ti\ttle", "ar\ttist", "al\tbum", "\t", "com\t", 1, 0}},
    {"esc\x1b[2J - e\x1b[31m.mp3", Tag{"\x1b]0;x\x07", "\x1b[1m", "\x08\x08", "", "\x7f", 0, 1}},
    // U+009B, the one-byte CSI, in the name as UTF-8 and in the tag as its Latin-1 byte.
    {"c1\xc2\x9b - x\xc2\x85.mp3", Tag{"\x9b"
                                       "31m",
                                       "\x85", "\x90", "", "", 0, 2}},
};

// What a line of text output may hold besides printable text: the tabs that separate its
// columns, `tabs` of them when given (-1: any number).
void ExpectNoRawControl(const std::string& what, const std::string& text, int tabs = 0) {
  for (const std::string& line : Lines(text)) {
    int seen = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
      const auto byte = static_cast<unsigned char>(line[i]);
      // Past the end of the line this is 0, which never completes a two-byte sequence.
      const auto next = i + 1 < line.size() ? static_cast<unsigned char>(line[i + 1]) : 0u;
      if (byte == '\t') {
        ++seen;
        continue;
      }
      // The controls U+0080 to U+009F are C2 80 to C2 9F in UTF-8, so C2 needs a look at the next
      // byte: C2 9B fails, while C2 A3, a pound sign, passes.
      EXPECT_FALSE(byte < 0x20 || byte == 0x7F || (byte == 0xC2 && next >= 0x80 && next <= 0x9F))
          << what << ": raw byte " << int(byte) << " in \"" << line << "\"";
    }
    if (tabs >= 0) {
      EXPECT_EQ(seen, tabs) << what << ": \"" << line << "\"";
    }
  }
}

class HostileTextTest : public CliTest {
 protected:
  std::vector<std::string> WriteAll() {
    std::vector<std::string> paths;
    for (const Hostile& h : kHostile) {
      paths.push_back(Write(h.name, testsupport::Fixture(kUntagged) + TagBytes(h.tag)));
    }
    return paths;
  }

  // args is taken by value, so the caller's list stays as it was and can be used again for the
  // messages.
  static std::vector<std::string> With(std::vector<std::string> args,
                                       const std::vector<std::string>& paths) {
    args.insert(args.end(), paths.begin(), paths.end());
    return args;
  }
};

TEST_F(HostileTextTest, NoCommandPrintsARawControlCharacterOfANameOrATag) {
  const std::vector<std::string> paths = WriteAll();
  const std::size_t n = paths.size();
  // A raw line feed from a name or tag would give more than n lines, and a raw tab more than the
  // stated number. In the %TB% case the one tab allowed is the template's own; in deduce the two
  // are the column separators.
  const struct {
    std::vector<std::string> args;
    std::size_t lines;  // of stdout
    int tabs;           // per line of stdout
  } cases[] = {
      {{"show"}, n, 0},
      {{"show", "--format", "%FN%|%T%|%A%|%ALB%|%Y%|%CMNT%|%FPN%|%GA%|%GT%|%EA%|%ET%|%GAT%"}, n, 0},
      {{"show", "--format", "%FN%%TB%%T%"}, n, 1},
      {{"deduce", "--all"}, n, 2},
      {{"deduce", "--all", "--pattern", "%A% - %T%"}, n, 2},
      {{"rename", "--dry-run"}, n, 0},
      {{"rename", "--dry-run", "--pattern", "%T% %CMNT%"}, n, 0},
  };
  for (const auto& c : cases) {
    const CliResult r = RunCli(With(c.args, paths));
    const std::string what = c.args.front() + (c.args.size() > 1 ? " " + c.args[1] : "");
    EXPECT_EQ(Lines(r.out).size(), c.lines) << what << ":\n" << r.out << r.err;
    ExpectNoRawControl(what, r.out, c.tabs);
    // Messages are not laid out in columns, so their tabs are not counted.
    ExpectNoRawControl(what + " (stderr)", r.err, -1);
  }

  // Notes and failures name the files on stderr; every line starts with the program's name.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"set", "--title", "\xc5\x81ukasz \xc5\xbb"},
        {"number"},
        {"deduce", "--all", "--write"},
        {"strip"}}) {
    // These commands really write, one after another on the same files, and strip comes last
    // because it takes the tags away. The title given to set has letters outside Latin-1, which a
    // tag cannot hold as they are.
    const CliResult r = RunCli(With(args, paths));
    EXPECT_EQ(r.status, 0) << args.front() << ": " << r.err;
    ExpectNoRawControl(args.front(), r.out, -1);
    ExpectNoRawControl(args.front() + " (stderr)", r.err, -1);
    for (const std::string& line : Lines(r.err)) {
      // A line break let through from a name would start a line without this prefix.
      EXPECT_EQ(line.rfind("merlivaid3-cli: ", 0), 0u) << args.front() << ": " << line;
    }
  }

  std::vector<std::string> missing;
  // The prefix "gone " makes paths that do not exist, so each must give exactly one error line,
  // even where the name itself contains a line feed.
  for (const Hostile& h : kHostile) missing.push_back(Folder() + "/gone " + h.name);
  for (const char* command : {"show", "strip"}) {
    const CliResult r = RunCli(With({command}, missing));
    EXPECT_EQ(Lines(r.err).size(), n) << r.err;
    ExpectNoRawControl(command, r.err, -1);
  }
}

TEST_F(HostileTextTest, TemplateLineBreaksStayWhileValuesAreEscaped) {
  const std::string path = Write("a.mp3", testsupport::Fixture(kUntagged) +
                                              TagBytes(Tag{"one\ntwo", "t\tab", "", "", "", 0, 0}));
  const CliResult r = RunCli({"show", "--format", "%T,T%%NL%%A,T%%TB%%10%end", path});
  ASSERT_EQ(r.status, 0) << r.err;
  // Breaks written in the template come out raw: %NL% as CR LF, %TB% as a tab and %10% as the
  // character with code 10. The same characters inside the title and artist come out as a
  // backslash and a letter.
  EXPECT_EQ(r.out, "one\\ntwo\r\nt\\tab\t\nend\n");
}

}  // namespace
}  // namespace clitest
