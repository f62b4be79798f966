// The macros that show a date or a time: the file's, and the machine's clock.
#include "Formatting.h"
#include "Providers.h"
#include "mpegmodel/Locale.h"
#include "mpegmodel/MPEGAudio.h"
#include "platform/Platform.h"

namespace mpeg {

DateTimeParts LocalNow() {
  const std::tm local = platform::LocalTimeNow();
  // std::tm counts years from 1900 and months from 0, so 124 and 2 become 2024 and 3.
  return DateTimeParts{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                       local.tm_hour,        local.tm_min,     local.tm_sec};
}

namespace providers {

namespace {

DateTimeParts FileParts(const TMPEGAudio& record) {
  return DecodeDateTime(record.FileDateTime());
}

DateTimeParts DatePart(DateTimeParts parts) {
  parts.hour = parts.minute = parts.second = 0;
  return parts;
}

// The fixed date replaces the file's or clock's own, so a time pattern that also holds date fields
// would show 30 December 1899.
DateTimeParts TimePart(const DateTimeParts& parts) {
  return DateTimeParts{1899, 12, 30, parts.hour, parts.minute, parts.second};
}

}  // namespace

std::string FileDate(const TMPEGAudio& record) {
  return FormatDateTime(Locale().ShortDateFormat, DatePart(FileParts(record)));
}

// Keeps both halves and uses no locale pattern, so 5 March 2024, 14:07:09 gives 20240305140709 on
// every machine.
std::string FileDateTimeForSort(const TMPEGAudio& record) {
  return FormatDateTimeForSort(FileParts(record));
}

std::string FileTime(const TMPEGAudio& record) {
  return FormatDateTime(Locale().LongTimeFormat, TimePart(FileParts(record)));
}

std::string ProgramVersion() {
  return std::string(kProgramVersion);
}

std::string CurrentDate() {
  return FormatDateTime(Locale().ShortDateFormat, DatePart(LocalNow()));
}

// Reads the clock anew, so a template that shows date and time can straddle midnight.
std::string CurrentTime() {
  return FormatDateTime(Locale().LongTimeFormat, TimePart(LocalNow()));
}

}  // namespace providers

}  // namespace mpeg
