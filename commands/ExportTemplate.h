#pragma once

#include <optional>
#include <string>
#include <vector>

namespace cmds {

// How a document format keeps the values of its items from breaking it.
enum class ExportEscape {
  kNone,
  kLine,  // ASCII control characters become spaces: a value stays on its line (playlists, text)
  kCsv,   // RFC 4180: a value holding a comma, a quote or a line break is quoted
  kHtml,  // & < > " ' become entities
};

// A template document, parsed: five sections of macro templates, each a text of lines.
struct ExportTemplate {
  std::string name;  // what %TN% gives
  ExportEscape escape = ExportEscape::kNone;
  std::string lineEnd = "\n";
  std::string header, groupHeader, item, groupFooter, footer;
};

// Parses a template document (UTF-8). `name` is the name %TN% gives unless the document names
// itself. On a fault: nullopt, and `error` says where ("line 4: ...").
std::optional<ExportTemplate> ParseExportTemplate(const std::string& document,
                                                  const std::string& name, std::string& error);

// A template checked as the expansion will read it: well-formed UTF-8, every item closed. On a
// fault: nullopt, and `error` says what is wrong.
std::optional<std::string> EngineTemplate(const std::string& utf8, std::string& error);

// The templates that come with the program: "m3u", "csv", "html", "text".
std::vector<std::string> BuiltinTemplateNames();
// The document of a built-in template; empty for another name.
std::string BuiltinTemplateDocument(const std::string& name);

}  // namespace cmds
