// The 86 macros of the engine, in registration order: row n of the catalogue has index n - 1.
#include <string>

#include "ListProviders.h"
#include "MacroRegistry.h"
#include "Providers.h"

namespace mpeg {

namespace {

using enum TMacroKind;

// Row 44 is as wide as the text that it yields.
constexpr int kProgramVersionWidth = static_cast<int>(kProgramVersion.size());

// One row of the table, filled by position, so the order of the members is the order of the
// columns. Some exchanges compile without complaint: the two names are both plain strings, and a
// constant such as 40 or 'L' fits either the width or the alignment. The texts are string
// literals, so their pointers stay valid for the whole run. Adding a member anywhere but at the
// end shifts the values of every row.
struct CatalogueRow {
  // The short form, which the templates of rows 52 and 53 use to refer to other rows. Some differ
  // by a final star alone: EP yields 'Yes' or 'No' by its description, EP* a star or a blank. Row
  // 51, the percent sign, has an empty text here and in the next column.
  const char* ShortName;
  const char* Name;
  // Follows the rows in blocks: mkRecord for 1 to 43, mkSystem for 44 to 46, mkNoExec for 47 to
  // 51, mkTemplate for 52 and 53, mkList for 54 to 86. It goes with the last two columns: the
  // mkNoExec and mkTemplate rows have an empty provider, and the mkTemplate rows alone have a
  // template.
  TMacroKind Kind;
  // One of the six heading texts below. It is independent of the kind: mkList rows are spread over
  // three headings, and the two mkTemplate rows share theirs with the mkRecord rows.
  const char* Group;
  // A row with thousands separators is wider than its plain partner by the separators that a full
  // field needs. Length has 12, and 12 digits take 3 commas, hence 15 for LengthComma; Duration
  // has 8, and 8 digits take 2, hence 10 for DurationComma. Widening a plain row therefore calls
  // for working out its partner again. Row 44 takes its width from the version text instead of a
  // fixed number.
  int DefaultWidth;
  // 'L' or 'R'. Counts, durations and lengths use 'R', which lines up their last digits in a
  // column. Being a number does not decide it alone: Year and LayerNr use 'L', while the current
  // date and time use 'R'.
  char DefaultAlign;
  // Several descriptions spell out the values a macro can yield, such as 'Yes'/'No' or the channel
  // modes, so they have to change together with the provider's output.
  const char* Description;
  // The function that yields the macro's value. Rows 47 to 53 give empty braces here: the special
  // characters have no function to name, and the template rows carry a text in the next column
  // instead.
  TMacroProvider Provider;
  // The default lets a row stop after its provider and still hold an empty text, not a null
  // pointer. Rows 52 and 53 set it. "%FP,T%%FN,T%" joins the path of row 3 and the name of row 1,
  // and row 53 puts " - " between rows 13 and 7. Renaming the short form of one of those four rows
  // means changing these texts as well.
  const char* Template = "";
};

// Used by rows 1 to 43 and by the two template rows, which are built from macros of this heading.
constexpr const char* kFile = "Mpeg audio file";
constexpr const char* kSystem = "System";
constexpr const char* kSpecial = "Special";
// Used for figures about the whole list, and for the relative path and the file's number in the
// list; they stand in three runs, rows 54 to 57, 62 and 63, and 74 to 83.
constexpr const char* kList = "List data";
// Its rows, 58 to 61 and 64 to 73, lie between those of the list, so a heading's rows are not
// always adjacent.
constexpr const char* kGroup = "Group Data";
constexpr const char* kOutput = "Output document";

namespace P = providers;

// Columns: short name, name, kind, group, default width, default alignment, description,
// provider, template.
// clang-format off
const CatalogueRow kCatalogue[] = {
    {"FN", "FileName", mkRecord, kFile, 40, 'L', "Mpeg audio file name", &P::FileName},  // 1
    {"FNS", "FileNameShort", mkRecord, kFile, 40, 'L', "Mpeg audio file name short (8+3)", &P::FileNameShort},  // 2
    {"FP", "FilePath", mkRecord, kFile, 40, 'L', "MPEG audio file path (without file name)", &P::FilePath},  // 3
    {"VL", "VolumeLabel", mkRecord, kFile, 11, 'L', "Volume label", &P::VolumeLabel},  // 4
    {"T", "Title", mkRecord, kFile, 30, 'L', "Title", &P::Title},  // 5
    {"ET", "ExtractedTitle", mkRecord, kFile, 30, 'L', "Title extracted from file name", &P::ExtractedTitle},  // 6
    {"GT", "GuessedTitle", mkRecord, kFile, 30, 'L', "Title guessed from TAG or from file name", &P::GuessedTitle},  // 7
    {"FD", "FileDate", mkRecord, kFile, 10, 'L', "Date of last file change", &P::FileDate},  // 8
    {"FDTFS", "FileDateTimeForSort", mkRecord, kFile, 14, 'L', "File Date time formated for sorting (yyyymmddhhmmss).", &P::FileDateTimeForSort},  // 9
    {"FT", "FileTime", mkRecord, kFile, 11, 'L', "Time of last file change", &P::FileTime},  // 10
    {"A", "Artist", mkRecord, kFile, 30, 'L', "Artist", &P::Artist},  // 11
    {"EA", "ExtractedArtist", mkRecord, kFile, 30, 'L', "Artist extracted from file name", &P::ExtractedArtist},  // 12
    {"GA", "GuessedArtist", mkRecord, kFile, 30, 'L', "Artist guessed from TAG or from file name", &P::GuessedArtist},  // 13
    {"ALB", "Album", mkRecord, kFile, 35, 'L', "Album", &P::Album},  // 14
    {"Y", "Year", mkRecord, kFile, 4, 'L', "Year", &P::Year},  // 15
    {"CMNT", "Comment", mkRecord, kFile, 30, 'L', "Comment", &P::Comment},  // 16
    {"G", "Genre", mkRecord, kFile, 25, 'L', "Genre description", &P::Genre},  // 17
    {"GNR", "GenreNr", mkRecord, kFile, 3, 'R', "Genre code", &P::GenreNr},  // 18
    {"TR", "Track", mkRecord, kFile, 3, 'R', "Album track number", &P::Track},  // 19
    {"D", "Duration", mkRecord, kFile, 8, 'R', "Duration (seconds)", &P::Duration},  // 20
    {"DC", "DurationComma", mkRecord, kFile, 10, 'R', "Duration, thousands comma delimited (seconds)", &P::DurationComma},  // 21
    {"DM", "DurationMinutes", mkRecord, kFile, 7, 'R', "Duration (minutes)", &P::DurationMinutes},  // 22
    {"DMC", "DurationMinutesComma", mkRecord, kFile, 9, 'R', "Duration, thousands comma delimited (minutes)", &P::DurationMinutesComma},  // 23
    {"DF", "DurationForm", mkRecord, kFile, 8, 'R', "Duration (formated as MM:SS)", &P::DurationForm},  // 24
    {"L", "Length", mkRecord, kFile, 12, 'R', "File length in bytes", &P::Length},  // 25
    {"LC", "LengthComma", mkRecord, kFile, 15, 'R', "File length in bytes, thousands comma delimited", &P::LengthComma},  // 26
    {"LK", "LengthKB", mkRecord, kFile, 9, 'R', "File length in kilobytes", &P::LengthKB},  // 27
    {"LKC", "LengthKBComma", mkRecord, kFile, 11, 'R', "File length in kilobytes, thousands comma delimited", &P::LengthKBComma},  // 28
    {"LM", "LengthMB", mkRecord, kFile, 9, 'R', "File length in megabytes (one decimal place)", &P::LengthMB},  // 29
    {"V", "Version", mkRecord, kFile, 3, 'L', "MPEG Audio version.", &P::Version},  // 30
    {"LY", "Layer", mkRecord, kFile, 3, 'L', "MPEG Audio Layer Type (I, II, III or else for unknown)", &P::Layer},  // 31
    {"LYN", "LayerNr", mkRecord, kFile, 1, 'L', "MPEG Audio Layer Type (1, 2, 3 or else for unknown)", &P::LayerNr},  // 32
    {"SR", "SampleRate", mkRecord, kFile, 5, 'R', "Sample rate", &P::SampleRate},  // 33
    {"SRK", "SampleRateKHz", mkRecord, kFile, 4, 'R', "Sample rate in kilobytes", &P::SampleRateKHz},  // 34
    {"BR", "BitRate", mkRecord, kFile, 3, 'R', "BitRate in kilobytes", &P::BitRate},  // 35
    {"EP", "ErrorProt", mkRecord, kFile, 3, 'L', "Error protection ('Yes'/'No')", &P::ErrorProt},  // 36
    {"EP*", "ErrorProt*", mkRecord, kFile, 1, 'L', "Error Protection ('*'/' ')", &P::ErrorProtStar},  // 37
    {"C", "Copyright", mkRecord, kFile, 3, 'L', "Copyrighted ('Yes'/'No')", &P::Copyright},  // 38
    {"C*", "Copyright*", mkRecord, kFile, 1, 'L', "Copyrighted ('*'/' ')", &P::CopyrightStar},  // 39
    {"O", "Original", mkRecord, kFile, 3, 'L', "Original ('Yes'/'No')", &P::Original},  // 40
    {"O*", "Original*", mkRecord, kFile, 3, 'L', "Original ('*'/' ')", &P::OriginalStar},  // 41
    {"M", "Mode", mkRecord, kFile, 12, 'L', "Channel mode ('Stereo'/'Joint-Stereo'/'Dual-Channel'/'Mono')", &P::Mode},  // 42
    {"S", "Stereo", mkRecord, kFile, 6, 'L', "Stereo mode ('Stereo'/'Mono')", &P::Stereo},  // 43
    {"PV", "ProgramVersion", mkSystem, kSystem, kProgramVersionWidth, 'L', "Program version number", &P::ProgramVersion},  // 44
    {"CD", "CurrentDate", mkSystem, kSystem, 10, 'R', "Current system date", &P::CurrentDate},  // 45
    {"CT", "CurrentTime", mkSystem, kSystem, 8, 'R', "Current system time", &P::CurrentTime},  // 46
    {"NL", "NewLine", mkNoExec, kSpecial, 2, 'L', "New line (CRLF)", {}},  // 47
    {"#", "SoftNewLine", mkNoExec, kSpecial, 2, 'L', "Soft Newline, not used in output document", {}},  // 48
    {"TB", "Tab", mkNoExec, kSpecial, 1, 'L', "Tabulator", {}},  // 49
    {"nnn", "nnn", mkNoExec, kSpecial, 1, 'L', "Character ASCII code (enter decimal value)", {}},  // 50
    {"", "", mkNoExec, kSpecial, 1, 'L', "Percent sign (%)", {}},  // 51
    {"FPN", "FilePathName", mkTemplate, kFile, 80, 'L', "File path and name", {}, "%FP,T%%FN,T%"},  // 52
    {"GAT", "GuessedArtistTitle", mkTemplate, kFile, 80, 'L', "Artist and title guessed from TAG or file name", {}, "%GA,T% - %GT,T%"},  // 53
    {"FPR", "FilePathRelative", mkList, kList, 40, 'L', "MPEG audio file path relative to output document (without file name)", &P::FilePathRelative},  // 54
    {"N", "No", mkList, kList, 6, 'R', "Order No of file in list", &P::No},  // 55
    {"FC", "FileCount", mkList, kList, 6, 'R', "Total number of files in list", &P::FileCount},  // 56
    {"FCC", "FileCountComma", mkList, kList, 7, 'R', "Total number of files in list, thousands comma separated", &P::FileCountComma},  // 57
    {"GN", "GroupNo", mkList, kGroup, 6, 'R', "Order No of group", &P::GroupNo},  // 58
    {"GFN", "GroupFileNo", mkList, kGroup, 6, 'R', "Order No of file in group", &P::GroupFileNo},  // 59
    {"GFC", "GroupFileCount", mkList, kGroup, 6, 'R', "Total number of files in group", &P::GroupFileCount},  // 60
    {"GFCC", "GroupFileCountComma", mkList, kGroup, 7, 'R', "Total number of files in group, thousands comma separated", &P::GroupFileCountComma},  // 61
    {"AC", "ArtistCount", mkList, kList, 6, 'R', "Total number of artists in whole list", &P::ArtistCount},  // 62
    {"GC", "GroupCount", mkList, kList, 6, 'R', "Total number of groups in whole list", &P::GroupCount},  // 63
    {"GD", "GroupDuration", mkList, kGroup, 8, 'R', "Total duration in seconds for group", &P::GroupDuration},  // 64
    {"GDC", "GroupDurationComma", mkList, kGroup, 10, 'R', "Total duration in seconds for group, thousands comma separated", &P::GroupDurationComma},  // 65
    {"GDM", "GroupDurationMinutes", mkList, kGroup, 7, 'R', "Total duration in minutes for group", &P::GroupDurationMinutes},  // 66
    {"GDMC", "GroupDurationMinutesComma", mkList, kGroup, 9, 'R', "Total duration in minutes for group, thousands comma separated", &P::GroupDurationMinutesComma},  // 67
    {"GDF", "GroupDurationForm", mkList, kGroup, 8, 'R', "Total duration for group, formated as HH:MM:SS", &P::GroupDurationForm},  // 68
    {"GL", "GroupLength", mkList, kGroup, 12, 'R', "Total length in bytes for group", &P::GroupLength},  // 69
    {"GLC", "GroupLengthComma", mkList, kGroup, 15, 'R', "Total length in bytes for group, thousands comma separated", &P::GroupLengthComma},  // 70
    {"GLK", "GroupLengthKB", mkList, kGroup, 9, 'R', "Total length in KB for group", &P::GroupLengthKB},  // 71
    {"", "GroupLengthKBComma", mkList, kGroup, 11, 'R', "Total length in KB for group, thousands comma separated", &P::GroupLengthKBComma},  // 72
    {"GLM", "GroupLengthMB", mkList, kGroup, 9, 'R', "Total length in MB for group", &P::GroupLengthMB},  // 73
    {"DS", "DurationSum", mkList, kList, 8, 'R', "Total duration in seconds for whole list", &P::DurationSum},  // 74
    {"DSC", "DurationSumComma", mkList, kList, 10, 'R', "Total duration in seconds for whole list,thousands comma separated", &P::DurationSumComma},  // 75
    {"DSM", "DurationSumMinutes", mkList, kList, 7, 'R', "Total duration in minutes for whole list", &P::DurationSumMinutes},  // 76
    {"DSMC", "DurationSumMinutesComma", mkList, kList, 9, 'R', "Total duration in minutes for whole list, thousands comma separated", &P::DurationSumMinutesComma},  // 77
    {"DSF", "DurationSumForm", mkList, kList, 8, 'R', "Total duration for whole list formated as HH:MM:SS", &P::DurationSumForm},  // 78
    {"LS", "LengthSum", mkList, kList, 12, 'R', "Total length in bytes for all files in list", &P::LengthSum},  // 79
    {"LSC", "LengthSumComma", mkList, kList, 15, 'R', "Total length in bytes for all files in list, thousands comma separated", &P::LengthSumComma},  // 80
    {"LKS", "LengthKBSum", mkList, kList, 9, 'R', "Total length in KB for all files in list", &P::LengthKBSum},  // 81
    {"LKSC", "LengthKBSumComma", mkList, kList, 11, 'R', "Total length in KB for all files in list, thousands comma separated", &P::LengthKBSumComma},  // 82
    {"LMS", "LengthMBSum", mkList, kList, 9, 'R', "Total length in MB for all files in list", &P::LengthMBSum},  // 83
    {"OD", "OutputDoc", mkList, kOutput, 40, 'L', "Output document file name", &P::OutputDoc},  // 84
    {"OP", "OutputPath", mkList, kOutput, 40, 'L', "Output document path (without filename)", &P::OutputPath},  // 85
    {"TN", "TemplateName", mkList, kOutput, 40, 'L', "Template name", &P::TemplateName},  // 86
};
// clang-format on

}  // namespace

// Hands the rows over in array order, and that order is what gives row n its index n - 1; it takes
// a registry that holds nothing yet. A row inserted in the middle would move the index of each one
// after it, so a new macro belongs at the end. A second call on the same registry passes all the
// rows again.
void RegisterCatalogue(TMacroDefinitions& registry) {
  for (const CatalogueRow& row : kCatalogue) {
    // The arguments do not follow the column order: width and alignment come forward, and
    // description, group and kind are in reverse. Description and group are both plain strings, so
    // exchanging them may go unnoticed by the compiler. The 'N' has no column because it is the
    // same for every row.
    registry.Add(row.ShortName, row.Name, row.DefaultWidth, row.DefaultAlign, 'N', row.Description,
                 row.Group, row.Kind, row.Provider, row.Template);
  }
}

}  // namespace mpeg
