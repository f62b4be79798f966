/*
 * Answers whether a file can be read or may be written, and gives the resulting code a category or
 * an English wording. WriteRefusal goes to the disk through ReadError only when the analysed
 * record is not valid, so a good record costs no second opening. In all of these codes 0 means
 * that nothing stands in the way.
 */
#include "commands/ReadCheck.h"

#include <cerrno>

#include "mpegmodel/MPEGAudio.h"
#include "platform/Platform.h"

namespace cmds {

int ReadError(const std::string& path) {
  auto& files = mpeg::platform::Files();
  if (!files.Exists(path)) return ENOENT;
  int error = 0;
  // A failed opening that leaves no error number still has to count as a failure, so EIO stands in
  // for 0.
  if (files.Open(path, false, error) == nullptr) return error != 0 ? error : EIO;
  return 0;
}

int WriteRefusal(const mpeg::TMPEGAudio& analysed, const std::string& path) {
  if (analysed.IsValid()) return 0;
  const int error = ReadError(path);
  return error != 0 ? error : kErrorNoMpegAudio;
}

Refusal RefusalOf(int code) {
  switch (code) {
    case 0:
      return Refusal::kNone;
    case kErrorNoMpegAudio:
      return Refusal::kNoMpegAudio;
    case kErrorPassedOver:
      return Refusal::kPassedOver;
    case kErrorTextNotFitted:
      return Refusal::kTextNotFitted;
    case mpeg::platform::kErrorFileChanged:
      return Refusal::kChangedSinceRead;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
      return Refusal::kReadOnly;
    default:
      return Refusal::kSystemError;
  }
}

std::string EnglishReason(int code) {
  switch (code) {
    case kErrorNoMpegAudio:
      return "no MPEG audio frame found";
    case kErrorPassedOver:
      return "passed over when it was read";
    case kErrorTextNotFitted:
      return "a text cannot be fitted into the tag (the ICU module cannot be loaded)";
    default:
      return mpeg::platform::ErrorText(code);
  }
}

}  // namespace cmds
