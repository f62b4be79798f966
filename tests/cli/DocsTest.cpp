// The documentation against the program: the macro table of doc/templates.md against what
// `macros` prints, the JSON keys of the README and of the manual page against `show --json`.
#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "CliTest.h"

namespace clitest {
namespace {

std::string SourceFile(const std::string& path) {
  std::ifstream in(std::string(MERLIVA_SOURCE_DIR) + "/" + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Without(std::string text, char c) {
  text.erase(std::remove(text.begin(), text.end(), c), text.end());
  return text;
}

// short, name, kind, group, width, align, description
using MacroRow = std::vector<std::string>;

std::vector<MacroRow> DocumentedMacros() {
  std::vector<MacroRow> rows;
  bool inTable = false;
  std::istringstream doc(SourceFile("doc/templates.md"));
  for (std::string line; std::getline(doc, line);) {
    if (line.rfind("| short | name |", 0) == 0) {
      inTable = true;
      std::getline(doc, line);  // |---|...
      continue;
    }
    if (!inTable) continue;
    if (line.rfind("| ", 0) != 0) break;
    MacroRow row;
    const std::string inner = line.substr(2, line.size() - 4);  // between "| " and " |"
    for (std::size_t at = 0;;) {
      const std::size_t next = inner.find(" | ", at);
      const std::string cell = Without(inner.substr(at, next - at), '`');
      row.push_back(cell == "\u2014" ? "-" : cell);
      if (next == std::string::npos) break;
      at = next + 3;
    }
    rows.push_back(row);
  }
  return rows;
}

// The words of `text` between blanks, with where each starts.
std::vector<std::pair<std::size_t, std::string>> Words(const std::string& text) {
  std::vector<std::pair<std::size_t, std::string>> words;
  for (std::size_t at = text.find_first_not_of(' '); at != std::string::npos;) {
    const std::size_t end = std::min(text.find(' ', at), text.size());
    words.emplace_back(at, text.substr(at, end - at));
    at = text.find_first_not_of(' ', end);
  }
  return words;
}

bool Digits(const std::string& word) {
  return !word.empty() && word.find_first_not_of("0123456789") == std::string::npos;
}

// A line of `macros`: short name, name, kind, then the group (words) up to the width and the
// alignment letter, then the description.
std::vector<MacroRow> PrintedMacros() {
  const CliResult r = RunCli({"macros"});
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<MacroRow> rows;
  bool inTable = false;
  for (const std::string& line : Lines(r.out)) {
    if (line.rfind("Macros:", 0) == 0) {
      inTable = true;
      continue;
    }
    if (!inTable) continue;
    const auto words = Words(line);
    std::size_t width = 3;
    while (width + 1 < words.size() &&
           !(Digits(words[width].second) && words[width + 1].second.size() == 1)) {
      ++width;
    }
    if (width + 2 >= words.size()) {
      ADD_FAILURE() << "not a macro line: " << line;
      continue;
    }
    const std::size_t groupEnd = words[width - 1].first + words[width - 1].second.size();
    rows.push_back({words[0].second, words[1].second, words[2].second,
                    line.substr(words[3].first, groupEnd - words[3].first), words[width].second,
                    words[width + 1].second, line.substr(words[width + 2].first)});
  }
  return rows;
}

TEST(DocsTest, TheMacroTableOfTheTemplateReferenceIsWhatMacrosPrints) {
  const std::vector<MacroRow> printed = PrintedMacros();
  const std::vector<MacroRow> documented = DocumentedMacros();
  ASSERT_EQ(printed.size(), 86u);
  ASSERT_EQ(documented.size(), printed.size());
  for (std::size_t i = 0; i < printed.size(); ++i) {
    EXPECT_EQ(documented[i], printed[i]) << "row " << i + 1;
  }
}

// The keys of `show --json`, in order; FileNameBytes comes only for names that are not UTF-8.
std::vector<std::string> PrintedKeys(const std::string& path) {
  const CliResult r = RunCli({"show", "--json", path});
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<std::string> keys;
  const nlohmann::ordered_json record = nlohmann::ordered_json::parse(r.out);
  for (const auto& item : record.items()) keys.push_back(item.key());
  return keys;
}

class DocsCliTest : public CliTest {};

TEST_F(DocsCliTest, JsonKeysOfTheReadmeAndTheManualPageAreThoseShowPrints) {
  const std::vector<std::string> printed = PrintedKeys(Copy(kTagged, "bad\xE9.mp3"));
  ASSERT_GT(printed.size(), 20u);

  // README: the first column of the table after "show --json", each cell's keys in backticks.
  std::vector<std::string> readme;
  {
    std::istringstream text(SourceFile("README.md"));
    bool inTable = false;
    for (std::string line; std::getline(text, line);) {
      if (line == "| key | value |") {
        inTable = true;
        continue;
      }
      if (!inTable || line.rfind("|---", 0) == 0) continue;
      if (line.rfind("| ", 0) != 0) break;
      const std::string first = line.substr(2, line.find(" | ", 2) - 2);
      for (std::size_t open = first.find('`'); open != std::string::npos;) {
        const std::size_t close = first.find('`', open + 1);
        readme.push_back(first.substr(open + 1, close - open - 1));
        open = first.find('`', close + 1);
      }
    }
  }
  EXPECT_EQ(readme, printed);

  // Manual page: the tags (.TP, then .B or .BR) of the section JSON OUTPUT.
  std::vector<std::string> manual;
  {
    std::istringstream text(SourceFile("doc/merlivaid3-cli.1"));
    bool inSection = false;
    bool tag = false;
    for (std::string line; std::getline(text, line);) {
      if (line.rfind(".SH", 0) == 0) inSection = line == ".SH JSON OUTPUT";
      if (!inSection) continue;
      if (line == ".TP") {
        tag = true;
        continue;
      }
      if (tag && (line.rfind(".BR ", 0) == 0 || line.rfind(".B ", 0) == 0)) {
        // .BR Title ", " Artist: the keys are the words outside the quotes.
        for (const auto& [at, word] : Words(line.substr(line.find(' ')))) {
          if (word.find('"') == std::string::npos) manual.push_back(word);
        }
      }
      tag = false;
    }
  }
  EXPECT_EQ(manual, printed);
}

}  // namespace
}  // namespace clitest
