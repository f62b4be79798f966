// The macros of a list of files: numbers, counts, group and list sums, the output document.
#include "ListProviders.h"

#include <cstdint>

#include "Formatting.h"
#include "mpegmodel/Locale.h"
#include "platform/Platform.h"

namespace mpeg::providers {

namespace {

// A denominator of 1 leaves the number as it is, so just the grouping shows: 1234567 becomes
// 1,234,567 where the separator is a comma. The format pads to 20 columns, and the expander trims
// those blanks from a list provider's value.
std::string Grouped(std::int64_t number) {
  return FormatRatio(number, 1, kGroupedNoDecimals, Locale());
}

// One decimal, halves away from zero: 90 seconds give 1.5, and 3 seconds, exactly 0.05 minutes,
// give 0.1.
std::string Minutes(std::int64_t seconds) {
  return FormatRatio(seconds, 60, kGroupedOneDecimal, Locale());
}

// Hours (two digits at least, more past 99), minutes and seconds with the locale's separator.
std::string HoursMinutesSeconds(std::int64_t seconds) {
  // Only numbers below ten get a zero, so 100 hours keep their three digits.
  const auto twoDigits = [](std::int64_t n) { return (n < 10 ? "0" : "") + std::to_string(n); };
  const std::string& separator = Locale().TimeSeparator;
  // With a colon as separator 3725 gives 01:02:05: 3725 / 3600 is 1, the remaining 125 / 60 is 2,
  // and 3725 % 60 is 5.
  return twoDigits(seconds / 3600) + separator + twoDigits(seconds % 3600 / 60) + separator +
         twoDigits(seconds % 60);
}

// Whole kilobytes, the remainder dropped, as the file's own LengthKB; the grouped form rounds.
std::string Kilobytes(std::int64_t bytes) {
  return std::to_string(bytes / 1024);
}
// 1536 bytes are 1.5 KB and give 2 here, while Kilobytes gives 1, so the two forms of one sum can
// differ by more than their separators.
std::string KilobytesGrouped(std::int64_t bytes) {
  return FormatRatio(bytes, 1024, kGroupedNoDecimals, Locale());
}
// Not grouped, so a sum of 1024 MB or more shows no thousands separator; 1572864 bytes give 1.5.
std::string Megabytes(std::int64_t bytes) {
  return FormatRatio(bytes, 1048576, kPlainOneDecimal, Locale());
}

}  // namespace

// The base folder goes first and the file's folder second; swapping them would give the path in
// the wrong direction.
std::string FilePathRelative(const TMacroListContext& list) {
  return platform::RelativeFolder(list.BaseFolder, list.FileFolder);
}

// In a header or footer this gives the text 0, not an empty one.
std::string No(const TMacroListContext& list) {
  return std::to_string(list.FileNo);
}
std::string FileCount(const TMacroListContext& list) {
  return std::to_string(list.List.Files);
}
std::string FileCountComma(const TMacroListContext& list) {
  return Grouped(list.List.Files);
}
std::string GroupNo(const TMacroListContext& list) {
  return std::to_string(list.GroupNo);
}
std::string GroupFileNo(const TMacroListContext& list) {
  return std::to_string(list.GroupFileNo);
}
std::string GroupFileCount(const TMacroListContext& list) {
  return std::to_string(list.Group.Files);
}
std::string GroupFileCountComma(const TMacroListContext& list) {
  return Grouped(list.Group.Files);
}
std::string ArtistCount(const TMacroListContext& list) {
  return std::to_string(list.ArtistCount);
}
std::string GroupCount(const TMacroListContext& list) {
  return std::to_string(list.GroupCount);
}

std::string GroupDuration(const TMacroListContext& list) {
  return std::to_string(list.Group.Duration);
}
std::string GroupDurationComma(const TMacroListContext& list) {
  return Grouped(list.Group.Duration);
}
std::string GroupDurationMinutes(const TMacroListContext& list) {
  return Minutes(list.Group.Duration);
}
// Minutes already groups its digits, so this gives the same text as GroupDurationMinutes.
std::string GroupDurationMinutesComma(const TMacroListContext& list) {
  return Minutes(list.Group.Duration);
}
// Works from the whole seconds, not from the rounded minutes, so no second is lost.
std::string GroupDurationForm(const TMacroListContext& list) {
  return HoursMinutesSeconds(list.Group.Duration);
}
std::string GroupLength(const TMacroListContext& list) {
  return std::to_string(list.Group.Length);
}
std::string GroupLengthComma(const TMacroListContext& list) {
  return Grouped(list.Group.Length);
}
// The group's bytes are added up before the division: two files of 1536 bytes give 3072 / 1024 =
// 3, though each alone gives 1.
std::string GroupLengthKB(const TMacroListContext& list) {
  return Kilobytes(list.Group.Length);
}
std::string GroupLengthKBComma(const TMacroListContext& list) {
  return KilobytesGrouped(list.Group.Length);
}
std::string GroupLengthMB(const TMacroListContext& list) {
  return Megabytes(list.Group.Length);
}

std::string DurationSum(const TMacroListContext& list) {
  return std::to_string(list.List.Duration);
}
std::string DurationSumComma(const TMacroListContext& list) {
  return Grouped(list.List.Duration);
}
std::string DurationSumMinutes(const TMacroListContext& list) {
  return Minutes(list.List.Duration);
}
// The same text as DurationSumMinutes, for the reason given at the group's pair.
std::string DurationSumMinutesComma(const TMacroListContext& list) {
  return Minutes(list.List.Duration);
}
std::string DurationSumForm(const TMacroListContext& list) {
  return HoursMinutesSeconds(list.List.Duration);
}
std::string LengthSum(const TMacroListContext& list) {
  return std::to_string(list.List.Length);
}
std::string LengthSumComma(const TMacroListContext& list) {
  return Grouped(list.List.Length);
}
std::string LengthKBSum(const TMacroListContext& list) {
  return Kilobytes(list.List.Length);
}
std::string LengthKBSumComma(const TMacroListContext& list) {
  return KilobytesGrouped(list.List.Length);
}
std::string LengthMBSum(const TMacroListContext& list) {
  return Megabytes(list.List.Length);
}

std::string OutputDoc(const TMacroListContext& list) {
  return list.OutputDoc;
}
std::string OutputPath(const TMacroListContext& list) {
  return list.OutputPath;
}
std::string TemplateName(const TMacroListContext& list) {
  return list.TemplateName;
}

}  // namespace mpeg::providers
