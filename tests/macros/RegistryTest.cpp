/*
 * Compares the shared macro catalogue with a literal table, then tests the container that holds
 * it. Some tests read MacroRegistry() for exact fields, provider bindings and name lookup; others
 * fill a local TMacroDefinitions through Add to see how duplicates, empty names and growth behave.
 * Items and Find count from 0, while traces, comments and the record provider table use row
 * numbers from 1. A change in the number or order of catalogue rows therefore touches the table,
 * the literal counts and the literal indexes together.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "mpegmodel/MpegModel.h"
#include "mpegmodel/macros/MacroRegistry.h"
#include "mpegmodel/macros/Providers.h"

namespace mpeg {
namespace {

using enum TMacroKind;

// One expected catalogue entry. Default case, provider and template have no field because the test
// derives them by rule: the case is 'N' for each row, the provider form follows from the kind, and
// the template is empty except in rows 52 and 53.
struct Row {
  // May be empty, as in rows 51 and 72; such an entry is then not reachable by a short name of its
  // own.
  const char* shortName;
  const char* name;
  // Also decides which alternative of the provider variant the registry entry must hold.
  TMacroKind kind;
  // Independent of the kind: template rows share "Mpeg audio file" with the record rows, and list
  // rows are spread over three groups.
  const char* group;
  int width;
  char align;
  // Compared character for character, so any rewording in the registry has to be repeated here.
  const char* description;
};

// The catalogue as the program documents it, row n at index n - 1.
// clang-format off
const std::vector<Row> kExpectedRows = {
    {"FN", "FileName", mkRecord, "Mpeg audio file", 40, 'L', "Mpeg audio file name"},
    {"FNS", "FileNameShort", mkRecord, "Mpeg audio file", 40, 'L', "Mpeg audio file name short (8+3)"},
    {"FP", "FilePath", mkRecord, "Mpeg audio file", 40, 'L', "MPEG audio file path (without file name)"},
    {"VL", "VolumeLabel", mkRecord, "Mpeg audio file", 11, 'L', "Volume label"},
    {"T", "Title", mkRecord, "Mpeg audio file", 30, 'L', "Title"},
    {"ET", "ExtractedTitle", mkRecord, "Mpeg audio file", 30, 'L', "Title extracted from file name"},
    {"GT", "GuessedTitle", mkRecord, "Mpeg audio file", 30, 'L', "Title guessed from TAG or from file name"},
    {"FD", "FileDate", mkRecord, "Mpeg audio file", 10, 'L', "Date of last file change"},
    {"FDTFS", "FileDateTimeForSort", mkRecord, "Mpeg audio file", 14, 'L', "File Date time formated for sorting (yyyymmddhhmmss)."},
    {"FT", "FileTime", mkRecord, "Mpeg audio file", 11, 'L', "Time of last file change"},
    {"A", "Artist", mkRecord, "Mpeg audio file", 30, 'L', "Artist"},
    {"EA", "ExtractedArtist", mkRecord, "Mpeg audio file", 30, 'L', "Artist extracted from file name"},
    {"GA", "GuessedArtist", mkRecord, "Mpeg audio file", 30, 'L', "Artist guessed from TAG or from file name"},
    {"ALB", "Album", mkRecord, "Mpeg audio file", 35, 'L', "Album"},
    {"Y", "Year", mkRecord, "Mpeg audio file", 4, 'L', "Year"},
    {"CMNT", "Comment", mkRecord, "Mpeg audio file", 30, 'L', "Comment"},
    {"G", "Genre", mkRecord, "Mpeg audio file", 25, 'L', "Genre description"},
    {"GNR", "GenreNr", mkRecord, "Mpeg audio file", 3, 'R', "Genre code"},
    {"TR", "Track", mkRecord, "Mpeg audio file", 3, 'R', "Album track number"},
    {"D", "Duration", mkRecord, "Mpeg audio file", 8, 'R', "Duration (seconds)"},
    {"DC", "DurationComma", mkRecord, "Mpeg audio file", 10, 'R', "Duration, thousands comma delimited (seconds)"},
    {"DM", "DurationMinutes", mkRecord, "Mpeg audio file", 7, 'R', "Duration (minutes)"},
    {"DMC", "DurationMinutesComma", mkRecord, "Mpeg audio file", 9, 'R', "Duration, thousands comma delimited (minutes)"},
    {"DF", "DurationForm", mkRecord, "Mpeg audio file", 8, 'R', "Duration (formated as MM:SS)"},
    {"L", "Length", mkRecord, "Mpeg audio file", 12, 'R', "File length in bytes"},
    {"LC", "LengthComma", mkRecord, "Mpeg audio file", 15, 'R', "File length in bytes, thousands comma delimited"},
    {"LK", "LengthKB", mkRecord, "Mpeg audio file", 9, 'R', "File length in kilobytes"},
    {"LKC", "LengthKBComma", mkRecord, "Mpeg audio file", 11, 'R', "File length in kilobytes, thousands comma delimited"},
    {"LM", "LengthMB", mkRecord, "Mpeg audio file", 9, 'R', "File length in megabytes (one decimal place)"},
    {"V", "Version", mkRecord, "Mpeg audio file", 3, 'L', "MPEG Audio version."},
    {"LY", "Layer", mkRecord, "Mpeg audio file", 3, 'L', "MPEG Audio Layer Type (I, II, III or else for unknown)"},
    {"LYN", "LayerNr", mkRecord, "Mpeg audio file", 1, 'L', "MPEG Audio Layer Type (1, 2, 3 or else for unknown)"},
    {"SR", "SampleRate", mkRecord, "Mpeg audio file", 5, 'R', "Sample rate"},
    {"SRK", "SampleRateKHz", mkRecord, "Mpeg audio file", 4, 'R', "Sample rate in kilobytes"},
    {"BR", "BitRate", mkRecord, "Mpeg audio file", 3, 'R', "BitRate in kilobytes"},
    {"EP", "ErrorProt", mkRecord, "Mpeg audio file", 3, 'L', "Error protection ('Yes'/'No')"},
    {"EP*", "ErrorProt*", mkRecord, "Mpeg audio file", 1, 'L', "Error Protection ('*'/' ')"},
    {"C", "Copyright", mkRecord, "Mpeg audio file", 3, 'L', "Copyrighted ('Yes'/'No')"},
    {"C*", "Copyright*", mkRecord, "Mpeg audio file", 1, 'L', "Copyrighted ('*'/' ')"},
    {"O", "Original", mkRecord, "Mpeg audio file", 3, 'L', "Original ('Yes'/'No')"},
    {"O*", "Original*", mkRecord, "Mpeg audio file", 3, 'L', "Original ('*'/' ')"},
    {"M", "Mode", mkRecord, "Mpeg audio file", 12, 'L', "Channel mode ('Stereo'/'Joint-Stereo'/'Dual-Channel'/'Mono')"},
    {"S", "Stereo", mkRecord, "Mpeg audio file", 6, 'L', "Stereo mode ('Stereo'/'Mono')"},
    {"PV", "ProgramVersion", mkSystem, "System", 14, 'L', "Program version number"},
    {"CD", "CurrentDate", mkSystem, "System", 10, 'R', "Current system date"},
    {"CT", "CurrentTime", mkSystem, "System", 8, 'R', "Current system time"},
    {"NL", "NewLine", mkNoExec, "Special", 2, 'L', "New line (CRLF)"},
    {"#", "SoftNewLine", mkNoExec, "Special", 2, 'L', "Soft Newline, not used in output document"},
    {"TB", "Tab", mkNoExec, "Special", 1, 'L', "Tabulator"},
    {"nnn", "nnn", mkNoExec, "Special", 1, 'L', "Character ASCII code (enter decimal value)"},
    {"", "", mkNoExec, "Special", 1, 'L', "Percent sign (%)"},
    {"FPN", "FilePathName", mkTemplate, "Mpeg audio file", 80, 'L', "File path and name"},
    {"GAT", "GuessedArtistTitle", mkTemplate, "Mpeg audio file", 80, 'L', "Artist and title guessed from TAG or file name"},
    {"FPR", "FilePathRelative", mkList, "List data", 40, 'L', "MPEG audio file path relative to output document (without file name)"},
    {"N", "No", mkList, "List data", 6, 'R', "Order No of file in list"},
    {"FC", "FileCount", mkList, "List data", 6, 'R', "Total number of files in list"},
    {"FCC", "FileCountComma", mkList, "List data", 7, 'R', "Total number of files in list, thousands comma separated"},
    {"GN", "GroupNo", mkList, "Group Data", 6, 'R', "Order No of group"},
    {"GFN", "GroupFileNo", mkList, "Group Data", 6, 'R', "Order No of file in group"},
    {"GFC", "GroupFileCount", mkList, "Group Data", 6, 'R', "Total number of files in group"},
    {"GFCC", "GroupFileCountComma", mkList, "Group Data", 7, 'R', "Total number of files in group, thousands comma separated"},
    {"AC", "ArtistCount", mkList, "List data", 6, 'R', "Total number of artists in whole list"},
    {"GC", "GroupCount", mkList, "List data", 6, 'R', "Total number of groups in whole list"},
    {"GD", "GroupDuration", mkList, "Group Data", 8, 'R', "Total duration in seconds for group"},
    {"GDC", "GroupDurationComma", mkList, "Group Data", 10, 'R', "Total duration in seconds for group, thousands comma separated"},
    {"GDM", "GroupDurationMinutes", mkList, "Group Data", 7, 'R', "Total duration in minutes for group"},
    {"GDMC", "GroupDurationMinutesComma", mkList, "Group Data", 9, 'R', "Total duration in minutes for group, thousands comma separated"},
    {"GDF", "GroupDurationForm", mkList, "Group Data", 8, 'R', "Total duration for group, formated as HH:MM:SS"},
    {"GL", "GroupLength", mkList, "Group Data", 12, 'R', "Total length in bytes for group"},
    {"GLC", "GroupLengthComma", mkList, "Group Data", 15, 'R', "Total length in bytes for group, thousands comma separated"},
    {"GLK", "GroupLengthKB", mkList, "Group Data", 9, 'R', "Total length in KB for group"},
    {"", "GroupLengthKBComma", mkList, "Group Data", 11, 'R', "Total length in KB for group, thousands comma separated"},
    {"GLM", "GroupLengthMB", mkList, "Group Data", 9, 'R', "Total length in MB for group"},
    {"DS", "DurationSum", mkList, "List data", 8, 'R', "Total duration in seconds for whole list"},
    {"DSC", "DurationSumComma", mkList, "List data", 10, 'R', "Total duration in seconds for whole list,thousands comma separated"},
    {"DSM", "DurationSumMinutes", mkList, "List data", 7, 'R', "Total duration in minutes for whole list"},
    {"DSMC", "DurationSumMinutesComma", mkList, "List data", 9, 'R', "Total duration in minutes for whole list, thousands comma separated"},
    {"DSF", "DurationSumForm", mkList, "List data", 8, 'R', "Total duration for whole list formated as HH:MM:SS"},
    {"LS", "LengthSum", mkList, "List data", 12, 'R', "Total length in bytes for all files in list"},
    {"LSC", "LengthSumComma", mkList, "List data", 15, 'R', "Total length in bytes for all files in list, thousands comma separated"},
    {"LKS", "LengthKBSum", mkList, "List data", 9, 'R', "Total length in KB for all files in list"},
    {"LKSC", "LengthKBSumComma", mkList, "List data", 11, 'R', "Total length in KB for all files in list, thousands comma separated"},
    {"LMS", "LengthMBSum", mkList, "List data", 9, 'R', "Total length in MB for all files in list"},
    {"OD", "OutputDoc", mkList, "Output document", 40, 'L', "Output document file name"},
    {"OP", "OutputPath", mkList, "Output document", 40, 'L', "Output document path (without filename)"},
    {"TN", "TemplateName", mkList, "Output document", 40, 'L', "Template name"},
};
// clang-format on

TEST(MacroRegistry, HoldsTheCatalogueInOrderWithItsExactFields) {
  MpegModelStartup();
  const TMacroDefinitions& registry = MacroRegistry();
  // Both sizes are asserted rather than expected because the loop runs to registry.Count() and
  // indexes kExpectedRows without a bounds check; a longer registry would read past the end of the
  // table.
  ASSERT_EQ(registry.Count(), 86);
  ASSERT_EQ(kExpectedRows.size(), 86u);
  EXPECT_EQ(registry.Delimiter, '%');
  for (int i = 0; i < registry.Count(); ++i) {
    const Row& row = kExpectedRows[static_cast<std::size_t>(i)];
    const TMacro& macro = registry.Items(i);
    // Adds the row number, counted from 1, to each failure of this pass, since the field checks
    // themselves don't say which entry they belong to.
    SCOPED_TRACE("row " + std::to_string(i + 1));
    EXPECT_EQ(macro.ShortName, row.shortName);
    EXPECT_EQ(macro.Name, row.name);
    EXPECT_EQ(macro.Kind, row.kind);
    EXPECT_EQ(macro.Group, row.group);
    EXPECT_EQ(macro.DefaultWidth, row.width);
    EXPECT_EQ(macro.DefaultAlign, row.align);
    EXPECT_EQ(macro.DefaultCase, 'N');
    EXPECT_EQ(macro.Description, row.description);
    // Record, system and list rows carry a provider of their own form, the others none.
    const bool record = std::holds_alternative<RecordProvider>(macro.Provider);
    const bool system = std::holds_alternative<SystemProvider>(macro.Provider);
    const bool list = std::holds_alternative<ListProvider>(macro.Provider);
    // Comparing two booleans checks both directions: a record row must hold a RecordProvider, and
    // a row of another kind must not. Only the form is tested here; which function is bound is the
    // subject of the next test.
    EXPECT_EQ(record, row.kind == mkRecord);
    EXPECT_EQ(system, row.kind == mkSystem);
    EXPECT_EQ(list, row.kind == mkList);
    // Reached by the mkNoExec and mkTemplate rows. The checks above only exclude three
    // alternatives; this one demands the empty state itself.
    if (row.kind != mkRecord && row.kind != mkSystem && row.kind != mkList) {
      EXPECT_TRUE(std::holds_alternative<std::monostate>(macro.Provider));
    }
    // Rows 52 and 53, at indexes 51 and 52, are the two mkTemplate rows; their texts are checked
    // after the loop.
    if (i + 1 != 52 && i + 1 != 53) {
      EXPECT_EQ(macro.Template, "");
    }
  }
  // These macros are defined through other macros: the first joins path and name with nothing
  // between the two items, the second puts " - " between artist and title.
  EXPECT_EQ(registry.Items(51).Template, "%FP,T%%FN,T%");
  EXPECT_EQ(registry.Items(52).Template, "%GA,T% - %GT,T%");
}

// Samples record rows from the start, middle and end of their range, so a provider list shifted by
// one row is noticed even though each entry still has the right form. Row 37, for example, is
// Items(36) and must hold ErrorProtStar.
TEST(MacroRegistry, RowsAreBoundToTheProvidersOfTheirNames) {
  const TMacroDefinitions& registry = MacroRegistry();
  const std::vector<std::pair<int, RecordProvider>> record = {
      {1, &providers::FileName},       {6, &providers::ExtractedTitle},
      {13, &providers::GuessedArtist}, {23, &providers::DurationMinutesComma},
      {28, &providers::LengthKBComma}, {37, &providers::ErrorProtStar},
      {41, &providers::OriginalStar},  {43, &providers::Stereo},
  };
  for (const auto& [row, provider] : record) {
    // std::get throws if the entry holds another alternative, so a wrong form fails the test as
    // well as a wrong function.
    EXPECT_EQ(std::get<RecordProvider>(registry.Items(row - 1).Provider), provider) << row;
  }
  // Indexes from 0 this time: 43 to 45 are rows 44 to 46.
  EXPECT_EQ(std::get<SystemProvider>(registry.Items(43).Provider), &providers::ProgramVersion);
  EXPECT_EQ(std::get<SystemProvider>(registry.Items(44).Provider), &providers::CurrentDate);
  EXPECT_EQ(std::get<SystemProvider>(registry.Items(45).Provider), &providers::CurrentTime);
}

// The expected numbers are indexes from 0, with -1 for no match. A name has to match whole and as
// given, apart from case: "F" and "File" are not taken as prefixes of "FileName", and " FN" is not
// trimmed.
TEST(MacroRegistry, FindMatchesLongAndShortNamesInAnyCase) {
  const TMacroDefinitions& registry = MacroRegistry();
  const std::vector<std::pair<std::string, int>> cases = {
      {"fn", 0},
      {"FileName", 0},
      {"FILENAME", 0},
      {"filenameshort", 1},
      {"EP*", 36},
      {"ep*", 36},
      {"Stereo", 42},
      {"nnn", 49},
      {"GLK", 70},
      {"glk", 70},
      {"GroupLengthKBComma", 71},
      {"TN", 85},
      {"#", 47},
      {"CurrentTime", 45},
      {" FN", -1},
      {"FN ", -1},
      {"FNX", -1},
      {"F", -1},
      {"File", -1},
      {"unknown", -1},
  };
  for (const auto& [name, index] : cases) EXPECT_EQ(registry.Find(name), index) << name;
  // Rows 51 and 72 have an empty short name; the later one wins.
  EXPECT_EQ(registry.Find(""), 71);
}

// Holds only while no two rows share a non-empty name in any case. If a new row reuses one, lookup
// moves to that later row and the earlier row fails here.
TEST(MacroRegistry, EveryNameFindsItsOwnRowUnlessALaterRowTakesIt) {
  const TMacroDefinitions& registry = MacroRegistry();
  for (int i = 0; i < registry.Count(); ++i) {
    for (const std::string& name : {registry.Items(i).Name, registry.Items(i).ShortName}) {
      // Rows 51 and 72 both have an empty short name, and Find("") can return only one of them, so
      // row 51 would fail.
      if (name.empty()) continue;
      EXPECT_EQ(registry.Find(name), i) << name;
      // Characters without case, such as the '*' in "EP*", pass through the conversion and must
      // still match.
      EXPECT_EQ(registry.Find(UpperCaseAscii(name)), i) << name;
      EXPECT_EQ(registry.Find(LowerCaseAscii(name)), i) << name;
    }
  }
}

// Works on a registry of its own, so the entries added here don't disturb the shared catalogue.
// Add returns the index of the new entry.
TEST(MacroRegistry, AddAcceptsAnythingAndTheLastRegisteredWins) {
  TMacroDefinitions registry;
  EXPECT_EQ(registry.Count(), 0);
  EXPECT_EQ(registry.Delimiter, '%');
  EXPECT_EQ(registry.Find("x"), -1);

  EXPECT_EQ(registry.Add("X", "First", 5, 'L', 'N', "", "", mkRecord, {}, ""), 0);
  // Empty names, width 0 and a system macro without a provider are all accepted: Add doesn't
  // validate its arguments.
  EXPECT_EQ(registry.Add("", "", 0, 'R', 'U', "d", "g", mkSystem, {}, ""), 1);
  // "first" equals the "First" of entry 0 apart from case. The older entry is neither replaced nor
  // refused; it keeps its index and the count grows to 3, but the shared name now leads to 2.
  EXPECT_EQ(registry.Add("Y", "first", 7, 'R', 'N', "", "", mkNoExec, {}, ""), 2);
  EXPECT_EQ(registry.Count(), 3);
  EXPECT_EQ(registry.Find("FIRST"), 2);  // long name of 0 and 2
  EXPECT_EQ(registry.Find("x"), 0);
  EXPECT_EQ(registry.Find(""), 1);

  // A later short name equal to an earlier long name takes it too.
  EXPECT_EQ(registry.Add("x", "Other", 1, 'L', 'N', "", "", mkNoExec, {}, ""), 3);
  // Entry 3 has taken "x" from entry 0, whose long name already went to entry 2. Entry 0 is now
  // reachable by index only.
  EXPECT_EQ(registry.Find("X"), 3);
  EXPECT_EQ(registry.Find("Y"), 2);
  EXPECT_EQ(registry.Items(3).Name, "Other");
  EXPECT_EQ(registry.Items(1).DefaultCase, 'U');
  EXPECT_EQ(registry.Items(1).Group, "g");
}

// Callers may keep a reference from Items while more macros are registered. Storage that moves its
// elements when it grows, as a std::vector does, would leave that reference dangling.
TEST(MacroRegistry, ReferencesStayValidAcrossAdd) {
  TMacroDefinitions registry;
  registry.Add("A", "Alpha", 1, 'L', 'N', "", "", mkNoExec, {}, "");
  const TMacro& first = registry.Items(0);
  for (int i = 0; i < 1000; ++i)
    registry.Add("", "n" + std::to_string(i), 1, 'L', 'N', "", "", mkNoExec, {}, "");
  EXPECT_EQ(first.Name, "Alpha");
  // "Alpha" has index 0 and "n0" index 1, so "n999" stands at 1000.
  EXPECT_EQ(registry.Find("n999"), 1000);
}

// Tests one step beyond each end: with 86 entries the last valid index is 85. The error must be an
// exception, not an unchecked access.
TEST(MacroRegistry, ItemsOutsideTheListIsAnIndexError) {
  const TMacroDefinitions& registry = MacroRegistry();
  EXPECT_THROW(registry.Items(-1), std::out_of_range);
  EXPECT_THROW(registry.Items(86), std::out_of_range);
}

}  // namespace
}  // namespace mpeg
