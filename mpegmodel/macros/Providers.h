/*
 * Declares the functions that compute macro values, either from one record or from the program and
 * the clock. Each record function borrows the record as const and returns a string of its own, so
 * the result does not depend on the record's lifetime. The guessed values build on the extracted
 * ones, which in turn read the file's name.
 */
#pragma once

#include <string>

#include "mpegmodel/DateTime.h"
#include "mpegmodel/Program.h"

namespace mpeg {

class TMPEGAudio;

// The first one in the file name splits it, and later ones stay in the title: "Artist - Title -
// Live.mp3" gives "Artist" and "Title - Live".
inline constexpr char ArtistTitleSeparator = '-';

// The values of the record and system macros, one function per catalogue row, named after
// the row. Values are UTF-8: tag texts converted from Latin-1, paths as they are.
namespace providers {

std::string FileName(const TMPEGAudio& record);
std::string FileNameShort(const TMPEGAudio& record);
std::string FilePath(const TMPEGAudio& record);
std::string VolumeLabel(const TMPEGAudio& record);
std::string Title(const TMPEGAudio& record);
// Empty when the name holds no separator, which is what makes GuessedTitle go on to the default.
std::string ExtractedTitle(const TMPEGAudio& record);
// A record with a tag gives its tag title even when that is empty; only without a tag are the file
// name and then the record's default title tried.
std::string GuessedTitle(const TMPEGAudio& record);
std::string FileDate(const TMPEGAudio& record);
std::string FileDateTimeForSort(const TMPEGAudio& record);
std::string FileTime(const TMPEGAudio& record);
std::string Artist(const TMPEGAudio& record);
std::string ExtractedArtist(const TMPEGAudio& record);
std::string GuessedArtist(const TMPEGAudio& record);
std::string Album(const TMPEGAudio& record);
std::string Year(const TMPEGAudio& record);
std::string Comment(const TMPEGAudio& record);
std::string Genre(const TMPEGAudio& record);
std::string GenreNr(const TMPEGAudio& record);
std::string Track(const TMPEGAudio& record);
std::string Duration(const TMPEGAudio& record);
std::string DurationComma(const TMPEGAudio& record);
std::string DurationMinutes(const TMPEGAudio& record);
std::string DurationMinutesComma(const TMPEGAudio& record);
std::string DurationForm(const TMPEGAudio& record);
std::string Length(const TMPEGAudio& record);
std::string LengthComma(const TMPEGAudio& record);
std::string LengthKB(const TMPEGAudio& record);
std::string LengthKBComma(const TMPEGAudio& record);
std::string LengthMB(const TMPEGAudio& record);
std::string Version(const TMPEGAudio& record);
std::string Layer(const TMPEGAudio& record);
std::string LayerNr(const TMPEGAudio& record);
std::string SampleRate(const TMPEGAudio& record);
std::string SampleRateKHz(const TMPEGAudio& record);
std::string BitRate(const TMPEGAudio& record);
std::string ErrorProt(const TMPEGAudio& record);
std::string ErrorProtStar(const TMPEGAudio& record);
std::string Copyright(const TMPEGAudio& record);
std::string CopyrightStar(const TMPEGAudio& record);
std::string Original(const TMPEGAudio& record);
std::string OriginalStar(const TMPEGAudio& record);
std::string Mode(const TMPEGAudio& record);
std::string Stereo(const TMPEGAudio& record);

// The system macros take no record, so they have a value even where there is none.
std::string ProgramVersion();
std::string CurrentDate();
std::string CurrentTime();

}  // namespace providers

// The machine's local date and time now, to the second.
DateTimeParts LocalNow();

}  // namespace mpeg
