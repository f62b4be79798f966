/*
 * Turns the numbers and names held in one list context into the text that list macros show. The
 * functions only read the context and keep nothing between calls, so whoever walks the list must
 * bring the sums and the current file up to date before a template is expanded. All share the
 * signature of ListProvider, which lets the macro registry hold them as plain function pointers; a
 * changed parameter or return type would no longer fit there.
 */
#pragma once

#include <string>

#include "ListContext.h"

// The values of the list macros, one function per catalogue row, named after the row.
namespace mpeg::providers {

std::string FilePathRelative(const TMacroListContext& list);
std::string No(const TMacroListContext& list);
std::string FileCount(const TMacroListContext& list);
std::string FileCountComma(const TMacroListContext& list);
std::string GroupNo(const TMacroListContext& list);
std::string GroupFileNo(const TMacroListContext& list);
std::string GroupFileCount(const TMacroListContext& list);
std::string GroupFileCountComma(const TMacroListContext& list);
std::string ArtistCount(const TMacroListContext& list);
std::string GroupCount(const TMacroListContext& list);
// The group's durations are in seconds unless the name says minutes or form.
std::string GroupDuration(const TMacroListContext& list);
std::string GroupDurationComma(const TMacroListContext& list);
std::string GroupDurationMinutes(const TMacroListContext& list);
std::string GroupDurationMinutesComma(const TMacroListContext& list);
std::string GroupDurationForm(const TMacroListContext& list);
std::string GroupLength(const TMacroListContext& list);
std::string GroupLengthComma(const TMacroListContext& list);
std::string GroupLengthKB(const TMacroListContext& list);
std::string GroupLengthKBComma(const TMacroListContext& list);
std::string GroupLengthMB(const TMacroListContext& list);
// From here on the sums cover the whole list, where the functions above read the current group.
std::string DurationSum(const TMacroListContext& list);
std::string DurationSumComma(const TMacroListContext& list);
std::string DurationSumMinutes(const TMacroListContext& list);
std::string DurationSumMinutesComma(const TMacroListContext& list);
std::string DurationSumForm(const TMacroListContext& list);
std::string LengthSum(const TMacroListContext& list);
std::string LengthSumComma(const TMacroListContext& list);
std::string LengthKBSum(const TMacroListContext& list);
std::string LengthKBSumComma(const TMacroListContext& list);
std::string LengthMBSum(const TMacroListContext& list);
std::string OutputDoc(const TMacroListContext& list);
std::string OutputPath(const TMacroListContext& list);
std::string TemplateName(const TMacroListContext& list);

}  // namespace mpeg::providers
