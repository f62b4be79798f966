/*
 * Builds an export document in memory from a parsed template and a list of analysed files. The
 * files are first sorted into groups and all totals summed, then the sections are expanded in
 * document order. One list context is shared by these expansions: its counters, folder and group
 * sums are set just before each section that may show them, so the order of assignments and
 * expansions matters.
 */
#include "commands/ExportList.h"

#include <set>
#include <unordered_map>

#include "mpegmodel/macros/ListContext.h"
#include "mpegmodel/macros/MacroTemplate.h"
#include "platform/Platform.h"

namespace cmds {

namespace {

// The escapes touch ASCII bytes only, so they leave the engine's UTF-8 whole.
// Only a line break would end an entry early: every other byte, which a path may hold (a tab,
// any control), stays, so that the entry still names its file.
std::string EscapeLine(const std::string& value) {
  // Each break character becomes one space, so CRLF gives two and the length stays the same.
  std::string out = value;
  for (char& c : out) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return out;
}

// A value is quoted only when it holds a comma, a quote or a line break, and inner quotes are
// doubled: a"b becomes "a""b".
std::string EscapeCsv(const std::string& value) {
  if (value.find_first_of(",\"\r\n") == std::string::npos) return value;
  std::string out = "\"";
  for (const char c : value) {
    out += c;
    if (c == '"') out += '"';
  }
  return out + "\"";
}

std::string EscapeHtml(const std::string& value) {
  std::string out;
  for (const char c : value) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        // Both kinds of quote are replaced, so a value can also stand inside a quoted attribute.
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

using EscapeFunction = std::string (*)(const std::string&);

EscapeFunction EscapeOf(ExportEscape escape) {
  switch (escape) {
    case ExportEscape::kLine:
      return &EscapeLine;
    case ExportEscape::kCsv:
      return &EscapeCsv;
    case ExportEscape::kHtml:
      return &EscapeHtml;
    case ExportEscape::kNone:
      break;
  }
  return nullptr;
}

// Different artists among the files with a tag.
std::int64_t CountArtists(const std::vector<mpeg::TMPEGAudio>& files) {
  // Names are compared exactly, so two spellings that differ in letter case count as two artists.
  std::set<std::string> artists;
  for (const mpeg::TMPEGAudio& file : files) {
    if (file.HasTag() && !file.ArtistText().empty()) artists.insert(file.ArtistText());
  }
  return static_cast<std::int64_t>(artists.size());
}

struct Group {
  std::vector<std::size_t> files;  // indexes into the list, in list order
  mpeg::TListSums sums;
};

// The map only finds a group by its key; the vector keeps the order of first appearance. An empty
// `groupBy` gives every file the same empty key and so one group, but an empty list gives no group
// at all. A group is made only for a file, so it is never empty and its front() is valid.
std::vector<Group> GroupFiles(const std::vector<mpeg::TMPEGAudio>& files,
                              const std::string& groupBy) {
  std::vector<Group> groups;
  std::unordered_map<std::string, std::size_t> groupOfKey;
  const mpeg::TMacroTemplate keyTemplate(groupBy);
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string key = groupBy.empty() ? std::string() : keyTemplate.Expand(files[i]);
    // groups.size() is the index the new group will have, so emplace_back must follow at once when
    // the key was added.
    const auto [found, added] = groupOfKey.try_emplace(key, groups.size());
    if (added) groups.emplace_back();
    Group& group = groups[found->second];
    group.files.push_back(i);
    group.sums.Add(files[i].Data().Duration, files[i].Data().Length);
  }
  return groups;
}

}  // namespace

std::string ExportList(const ExportTemplate& tmpl, const std::vector<mpeg::TMPEGAudio>& files,
                       const ExportOptions& options) {
  const bool grouped = !options.groupBy.empty();
  const std::vector<Group> groups = GroupFiles(files, options.groupBy);

  mpeg::TMacroListContext list;
  // Summed before anything is expanded, because the header may already show the totals of the
  // whole list.
  for (const Group& group : groups) {
    list.List.Files += group.sums.Files;
    list.List.Duration += group.sums.Duration;
    list.List.Length += group.sums.Length;
  }
  list.ArtistCount = CountArtists(files);
  list.GroupCount = static_cast<std::int64_t>(groups.size());
  if (!options.documentPath.empty()) {
    list.OutputDoc = mpeg::platform::NamePart(options.documentPath);
    list.OutputPath = mpeg::platform::PathPart(options.documentPath);
    // Relative paths start from the document's own folder when there is one, so currentFolder is
    // then ignored.
    list.BaseFolder = list.OutputPath;
  } else {
    list.BaseFolder = options.currentFolder;
  }
  list.TemplateName = tmpl.name;
  list.Escape = EscapeOf(tmpl.escape);

  // Each section is read once, whatever the number of files.
  const mpeg::TMacroTemplate header(tmpl.header), groupHeader(tmpl.groupHeader), item(tmpl.item),
      groupFooter(tmpl.groupFooter), footer(tmpl.footer);
  // The context is captured by reference, so each expansion sees the counters as they stand at
  // that call.
  const auto expand = [&](const mpeg::TMacroTemplate& section, const mpeg::TMPEGAudio* record) {
    return section.Expand(record, &list);
  };

  std::string out = expand(header, nullptr);
  for (const Group& group : groups) {
    ++list.GroupNo;
    list.Group = group.sums;
    const mpeg::TMPEGAudio& first = files[group.files.front()];
    list.FileFolder = mpeg::platform::PathPart(first.FileName());
    list.GroupFileNo = 0;
    if (grouped) out += expand(groupHeader, &first);
    for (const std::size_t index : group.files) {
      ++list.FileNo;
      ++list.GroupFileNo;
      list.FileFolder = mpeg::platform::PathPart(files[index].FileName());
      out += expand(item, &files[index]);
    }
    // The running number is set aside while the footer, which belongs to no single file, is
    // expanded with 0, then restored so that numbering goes on: groups of two and three files
    // number their items 1, 2 and 3, 4, 5.
    const std::int64_t fileNo = list.FileNo;
    list.FileNo = 0;
    list.GroupFileNo = 0;
    // The items moved the folder on to the last file; the footer is expanded with the first, so
    // the folder must go back to it.
    list.FileFolder = mpeg::platform::PathPart(first.FileName());
    if (grouped) out += expand(groupFooter, &first);
    list.FileNo = fileNo;
  }
  // Group and file values are cleared so that the list's footer does not show those of the last
  // group; the totals stay.
  list.GroupNo = 0;
  list.Group = {};
  list.FileNo = 0;
  list.FileFolder.clear();
  out += expand(footer, nullptr);
  return out;
}

}  // namespace cmds
