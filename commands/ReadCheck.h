#pragma once

#include <string>

namespace mpeg {
class TMPEGAudio;
}

namespace cmds {

// 0 when the file can be opened for reading, else the system's error number (ENOENT for a
// missing file, EISDIR for a folder).
int ReadError(const std::string& path);

// Codes of the commands beside the system's error numbers and the platform layer's, so that one
// number says why a file was not written, cut or renamed.
enum : int {
  kErrorNoMpegAudio = 0x10101,    // the analysis found no MPEG audio stream
  kErrorPassedOver = 0x10102,     // the user passed the file over when it was loaded
  kErrorTextNotFitted = 0x10103,  // a cell's text could not be fitted (no ICU module)
};

// The one rule of every writer, on a record that has just analysed the file at `path`: 0 when
// the file may be written, cut or renamed; else why not (a file that could not be read gives its
// error, one that was read but holds no MPEG audio kErrorNoMpegAudio).
int WriteRefusal(const mpeg::TMPEGAudio& analysed, const std::string& path);

// What a reason code means, for the wording of each program.
enum class Refusal {
  kNone,
  kNoMpegAudio,
  kChangedSinceRead,  // another program changed the file between its reading and the write
  kReadOnly,          // the file or its file system refuses writing
  kPassedOver,
  kTextNotFitted,
  kSystemError,  // any other failure: the number is the system's
};
Refusal RefusalOf(int code);

// The command line's wording of a code.
std::string EnglishReason(int code);

}  // namespace cmds
