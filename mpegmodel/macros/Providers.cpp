// The macros that read the tag and the stream parameters of a record. Tag texts are bytes in
// the device's code page: they are handed over in UTF-8, as the engine works.
#include "Providers.h"

#include "Formatting.h"
#include "mpegmodel/Latin1.h"
#include "mpegmodel/Locale.h"
#include "mpegmodel/MPEGAudio.h"

namespace mpeg::providers {

namespace {

const TAudioData& DataOf(const TMPEGAudio& record) {
  return record.Data();
}

// The locale is asked for at each call, not kept here. The denominator must not be zero, as
// FormatRatio divides by it; the callers below pass positive constants.
std::string Ratio(std::int64_t numerator, std::int64_t denominator, const NumberFormat& format) {
  return FormatRatio(numerator, denominator, format, Locale());
}

}  // namespace

// Handed over as stored, without the conversion the tag texts go through.
std::string VolumeLabel(const TMPEGAudio& record) {
  return DataOf(record).VolumeLabel.str();
}

std::string Title(const TMPEGAudio& record) {
  return TagBytesToUtf8(record.TitleText());
}
std::string Artist(const TMPEGAudio& record) {
  return TagBytesToUtf8(record.ArtistText());
}
std::string Album(const TMPEGAudio& record) {
  return TagBytesToUtf8(DataOf(record).Album.str());
}
std::string Year(const TMPEGAudio& record) {
  return TagBytesToUtf8(DataOf(record).Year.str());
}
std::string Comment(const TMPEGAudio& record) {
  return TagBytesToUtf8(DataOf(record).Comment.str());
}
// Converted with Latin1ToUtf8, not with TagBytesToUtf8 as the other tag texts are.
std::string Genre(const TMPEGAudio& record) {
  return Latin1ToUtf8(record.GenreText());
}
std::string GenreNr(const TMPEGAudio& record) {
  return std::to_string(DataOf(record).GenreNr);
}
std::string Track(const TMPEGAudio& record) {
  return std::to_string(DataOf(record).Track);
}

std::string Duration(const TMPEGAudio& record) {
  return std::to_string(DataOf(record).Duration);
}

std::string DurationComma(const TMPEGAudio& record) {
  return Ratio(DataOf(record).Duration, 1, kGroupedNoDecimals);
}

// Total minutes, hours included, unlike DurationForm: 3725 s is 62.08 minutes, which at one
// decimal rounds to 62.1.
std::string DurationMinutes(const TMPEGAudio& record) {
  return Ratio(DataOf(record).Duration, 60, kGroupedOneDecimal);
}

// Delegates, so the two macros cannot drift apart; a change to DurationMinutes changes both.
std::string DurationMinutesComma(const TMPEGAudio& record) {
  return DurationMinutes(record);
}

// Minutes past the hour and seconds: the hours are not shown (3725 s give "2:05").
std::string DurationForm(const TMPEGAudio& record) {
  const int seconds = DataOf(record).Duration;
  // Taking the remainder by 3600 first drops the whole hours: 3725 leaves 125 s, which is 2
  // minutes.
  const int minutes = (seconds % 3600) / 60;
  std::string text = std::to_string(minutes);
  text += Locale().TimeSeparator;
  // Only the seconds are padded to two digits; the minutes stay as they are, so 65 s gives 1 and
  // "05".
  if (seconds % 60 < 10) text += '0';
  text += std::to_string(seconds % 60);
  return text;
}

std::string Length(const TMPEGAudio& record) {
  return std::to_string(DataOf(record).Length);
}

std::string LengthComma(const TMPEGAudio& record) {
  return Ratio(DataOf(record).Length, 1, kGroupedNoDecimals);
}

// Whole kilobytes, the remainder dropped; the grouped form below rounds instead.
std::string LengthKB(const TMPEGAudio& record) {
  return std::to_string(DataOf(record).Length / 1024);
}

// FormatRatio rounds to the nearest: 1536 bytes give 2 here, while LengthKB cuts the same size to
// 1.
std::string LengthKBComma(const TMPEGAudio& record) {
  return Ratio(DataOf(record).Length, 1024, kGroupedNoDecimals);
}

// The divisor is 1024 * 1024, so 1572864 bytes come out as 1.5 at one decimal.
std::string LengthMB(const TMPEGAudio& record) {
  return Ratio(DataOf(record).Length, 1048576, kPlainOneDecimal);
}

std::string Version(const TMPEGAudio& record) {
  return record.VersionText();
}
std::string Layer(const TMPEGAudio& record) {
  return record.LayerText();
}
std::string LayerNr(const TMPEGAudio& record) {
  return std::to_string(DataOf(record).Layer);
}

std::string SampleRate(const TMPEGAudio& record) {
  return std::to_string(DataOf(record).SampleRate);
}

// Divides by 1000, not 1024: 44100 Hz becomes 44.1 at one decimal.
std::string SampleRateKHz(const TMPEGAudio& record) {
  return Ratio(DataOf(record).SampleRate, 1000, kShortOneDecimal);
}

std::string BitRate(const TMPEGAudio& record) {
  // The value -1 stands for a variable bit rate and must be caught before to_string, which would
  // print it as a number. Any other value, zero included, is printed as it is.
  const std::int32_t rate = DataOf(record).BitRate;
  return rate == -1 ? "VBR" : std::to_string(rate);
}

std::string ErrorProt(const TMPEGAudio& record) {
  return record.ErrorProtText("Yes", "No");
}
// The star forms hand the record a star and a single space in place of the words; the record picks
// between the two, so the choice itself is the same as in ErrorProt.
std::string ErrorProtStar(const TMPEGAudio& record) {
  return record.ErrorProtText("*", " ");
}
std::string Copyright(const TMPEGAudio& record) {
  return record.CopyrightText("Yes", "No");
}
std::string CopyrightStar(const TMPEGAudio& record) {
  return record.CopyrightText("*", " ");
}
std::string Original(const TMPEGAudio& record) {
  return record.OriginalText("Yes", "No");
}
std::string OriginalStar(const TMPEGAudio& record) {
  return record.OriginalText("*", " ");
}

std::string Mode(const TMPEGAudio& record) {
  return record.ModeText();
}
// Only mode 3 counts as mono; every other value, even one outside the known modes, reads "Stereo".
// Mode gives the record's own text instead.
std::string Stereo(const TMPEGAudio& record) {
  return DataOf(record).Mode == 3 ? "Mono" : "Stereo";
}

}  // namespace mpeg::providers
