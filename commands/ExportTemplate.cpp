/*
 * Reads export templates from a small text format and holds the built-in ones in that same format.
 * ParseExportTemplate goes through the document line by line: settings come before the first
 * section marker, and each later line is checked by EngineTemplate and appended to the section
 * that is open. The first faulty line ends the parse with its number in the error, and no partial
 * template is returned.
 */
#include "commands/ExportTemplate.h"

#include <array>
#include <cstdio>
#include <utility>

#include "mpegmodel/Latin1.h"
#include "mpegmodel/macros/MacroRegistry.h"
#include "mpegmodel/macros/TemplateCheck.h"

namespace cmds {

namespace {

// A line ending with a soft new line is joined to the next one.
constexpr const char* kSoftNewLine = "%#%";

struct BuiltinTemplate {
  const char* name;
  const char* document;
};

// The "#" lines before the first marker are comments, while "#EXTM3U" and "#EXTINF" stand inside
// sections and are output. Some literals are split after "\xA9" because a hex escape takes in
// every hex digit that follows, and the next letter "e" is one; joining them would change the
// character.
const std::array<BuiltinTemplate, 4> kBuiltins = {{
    {"m3u",
     "# Extended M3U playlist: UTF-8, paths relative to the playlist where they can be.\n"
     "escape: line\n"
     "[header]\n"
     "#EXTM3U\n"
     "[item]\n"
     "#EXTINF:%D,T%,%GAT,T%\n"
     "%FPR,T%%FN,T%\n"},
    {"csv",
     "# RFC 4180: a header row, then one row per file; CRLF line ends.\n"
     "escape: csv\n"
     "line-end: crlf\n"
     "[header]\n"
     "No,Folder,File,Title,Artist,Album,Year,Genre,Comment,Track,Duration,Bit rate,Size\n"
     "[item]\n"
     "%N,T%,%FPR,T%,%FN,T%,%T,T%,%A,T%,%ALB,T%,%Y,T%,%G,T%,%CMNT,T%,%TR,T%,%D,T%,%BR,T%,%L,T%\n"},
    {"html",
     "# A table in an HTML page; every value is escaped.\n"
     "escape: html\n"
     "[header]\n"
     "<!DOCTYPE html>\n"
     "<html lang=\"fr\">\n"
     "<head><meta charset=\"utf-8\"><title>%TN,T%</title></head>\n"
     "<body>\n"
     "<table>\n"
     "<tr><th>N\xC2\xB0</th><th>Fichier</th><th>Titre</th><th>Artiste</th><th>Album</th>"
     "<th>Ann\xC3\xA9"
     "e</th><th>Genre</th><th>Dur\xC3\xA9"
     "e</th></tr>\n"
     "[group header]\n"
     "<tr><th colspan=\"8\">%GN,T%. %GA,T% - %ALB,T%</th></tr>\n"
     "[item]\n"
     "<tr><td>%N,T%</td><td>%FN,T%</td><td>%T,T%</td><td>%A,T%</td><td>%ALB,T%</td>"
     "<td>%Y,T%</td><td>%G,T%</td><td>%DF,T%</td></tr>\n"
     "[group footer]\n"
     "<tr><td colspan=\"7\">Fichiers : %GFC,T%</td><td>%GDF,T%</td></tr>\n"
     "[footer]\n"
     "</table>\n"
     "<p>Fichiers : %FC,T%, artistes : %AC,T%, dur\xC3\xA9"
     "e : %DSF,T%</p>\n"
     "</body>\n"
     "</html>\n"},
    {"text",
     "# Aligned columns for reading, then the totals.\n"
     "escape: line\n"
     "[group header]\n"
     "== %GN,T%. %GA,T% - %ALB,T%\n"
     "[item]\n"
     "%N,R,4% %GA,L,25% %GT,L,30% %DF%\n"
     "[group footer]\n"
     "     Fichiers : %GFC,T%, dur\xC3\xA9"
     "e : %GDF,T%\n"
     "[footer]\n"
     "Fichiers : %FC,T%, artistes : %AC,T%, dur\xC3\xA9"
     "e : %DSF,T%, taille : %LMS,T% Mo\n"},
}};

std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r");
  // Past this test a character to keep exists, so find_last_not_of below cannot fail.
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The pointer leads into `tmpl` itself, so it is good only while that object stays in place. A
// marker must match exactly, letter case included.
std::string* SectionOf(ExportTemplate& tmpl, const std::string& line) {
  const std::array<std::pair<const char*, std::string*>, 5> sections = {{
      {"[header]", &tmpl.header},
      {"[group header]", &tmpl.groupHeader},
      {"[item]", &tmpl.item},
      {"[group footer]", &tmpl.groupFooter},
      {"[footer]", &tmpl.footer},
  }};
  for (const auto& [marker, text] : sections) {
    if (line == marker) return text;
  }
  return nullptr;
}

// A setting line before the first section: "key: value".
bool ApplySetting(ExportTemplate& tmpl, const std::string& line, std::string& fault) {
  // The first colon splits the line, so a value may hold more of them: "name: a: b" gives the name
  // "a: b".
  const auto colon = line.find(':');
  if (colon == std::string::npos) {
    fault = "\"" + line + "\" is neither a setting (key: value) nor a section such as [item]";
    return false;
  }
  const std::string key = Trimmed(line.substr(0, colon));
  const std::string value = Trimmed(line.substr(colon + 1));
  if (key == "name") {
    tmpl.name = value;
    return true;
  }
  if (key == "escape") {
    const std::array<std::pair<const char*, ExportEscape>, 4> escapes = {{
        {"none", ExportEscape::kNone},
        {"line", ExportEscape::kLine},
        {"csv", ExportEscape::kCsv},
        {"html", ExportEscape::kHtml},
    }};
    for (const auto& [word, escape] : escapes) {
      if (value == word) {
        tmpl.escape = escape;
        return true;
      }
    }
    fault = "escape: \"" + value + "\" is none of none, line, csv, html";
    return false;
  }
  if (key == "line-end") {
    if (value == "lf" || value == "crlf") {
      // Settings are read only before the first section, so the line end is settled before any
      // text is appended with it.
      tmpl.lineEnd = value == "lf" ? "\n" : "\r\n";
      return true;
    }
    fault = "line-end: \"" + value + "\" is neither lf nor crlf";
    return false;
  }
  // An unknown key is an error rather than skipped, so that a misspelt setting is noticed.
  fault = "unknown setting \"" + key + "\" (name, escape, line-end)";
  return false;
}

}  // namespace

std::optional<std::string> EngineTemplate(const std::string& utf8, std::string& error) {
  const std::size_t malformed = mpeg::FirstMalformedUtf8(utf8);
  if (malformed != std::string::npos) {
    char hex[8];
    // Without the cast a byte above 0x7F could be a negative char and print with leading F digits.
    // "0x" and two digits need five bytes with the terminator, so the buffer is large enough.
    std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned char>(utf8[malformed]));
    error = std::string("the byte ") + hex + " is not UTF-8";
    return std::nullopt;
  }
  const mpeg::TTemplateCheck check = mpeg::CheckTemplate(mpeg::MacroRegistry(), utf8);
  // 0 means that no item is open, so positions count from 1; they refer to the text passed in,
  // which for a template document is a single line.
  if (check.UnclosedAt != 0) {
    error = "the item opened at character " + std::to_string(check.UnclosedAt) + " is not closed";
    return std::nullopt;
  }
  return utf8;
}

std::optional<ExportTemplate> ParseExportTemplate(const std::string& document,
                                                  const std::string& name, std::string& error) {
  ExportTemplate tmpl;
  tmpl.name = name;
  std::string* section = nullptr;
  std::size_t from = 0;
  // The number goes up on `continue` too, so skipped comments and blank lines are counted and the
  // error names the line as an editor shows it. A final line break does not start another line.
  for (int number = 1; from < document.size(); ++number) {
    const auto newline = document.find('\n', from);
    // On a last line without a break `newline` is npos, and the count that results is cut by
    // substr to the rest of the document.
    std::string line = document.substr(from, newline - from);
    from = newline == std::string::npos ? document.size() : newline + 1;
    // The document's own line ends are dropped; the output gets those of the line-end setting,
    // whichever the template was saved with.
    if (!line.empty() && line.back() == '\r') line.pop_back();

    std::string fault;
    // Markers are looked for first, in every line, so a line that is only "[item]" cannot be
    // output as text. A section named again goes on where it stopped.
    if (std::string* next = SectionOf(tmpl, Trimmed(line))) {
      section = next;
      continue;
    }
    if (section == nullptr) {
      // Before the first section: settings, comments, blank lines.
      const std::string setting = Trimmed(line);
      // The order of the tests matters: front() needs a non-empty text, and ApplySetting must not
      // see comments. When it fails, `fault` is set and control falls to the error below.
      if (setting.empty() || setting.front() == '#' || ApplySetting(tmpl, setting, fault)) {
        continue;
      }
    } else {
      // The line goes in untrimmed, so indentation and blank lines inside a section are kept.
      // Lines are checked one at a time, so an item has to close on the line it opens on.
      if (const auto engineText = EngineTemplate(line, fault)) {
        const std::string& text = *engineText;
        // The marker itself stays in the text and only the line end is left out: "%A%%#%" followed
        // by "%T%" is stored as "%A%%#%%T%" and one line end.
        const bool joined = text.size() >= 3 && text.compare(text.size() - 3, 3, kSoftNewLine) == 0;
        *section += joined ? text : text + tmpl.lineEnd;
        continue;
      }
    }
    error = "line " + std::to_string(number) + ": " + fault;
    return std::nullopt;
  }
  // This looks at the collected text, so a marker with no lines below it counts as no section.
  if (tmpl.header.empty() && tmpl.groupHeader.empty() && tmpl.item.empty() &&
      tmpl.groupFooter.empty() && tmpl.footer.empty()) {
    error = "no section: a template needs at least [item]";
    return std::nullopt;
  }
  return tmpl;
}

std::vector<std::string> BuiltinTemplateNames() {
  std::vector<std::string> names;
  for (const BuiltinTemplate& builtin : kBuiltins) names.emplace_back(builtin.name);
  return names;
}

std::string BuiltinTemplateDocument(const std::string& name) {
  for (const BuiltinTemplate& builtin : kBuiltins) {
    if (name == builtin.name) return builtin.document;
  }
  // An unknown name gives an empty text, which no built-in document is, so callers can tell the
  // two apart.
  return {};
}

}  // namespace cmds
