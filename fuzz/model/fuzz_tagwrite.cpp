// Saves and strips a tag on arbitrary file contents with arbitrary field texts, sometimes with
// a failing disk, and checks that audio and tags survive: after a save the file is the audio
// part followed by exactly one tag built from the record's fields; a failed save leaves either
// the old file or that one; a strip leaves the audio part.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Check.h"
#include "MemoryFileSystem.h"
#include "mpegmodel/MpegModel.h"

namespace {

const char kPath[] = "/merliva-fuzz/tagwrite.mp3";

using Bytes = std::vector<std::uint8_t>;

bool EndsWithTag(const Bytes& file) {
  return file.size() > 128 && std::memcmp(file.data() + file.size() - 128, "TAG", 3) == 0;
}

Bytes AudioPart(const Bytes& file) {
  return EndsWithTag(file) ? Bytes(file.begin(), file.end() - 128) : file;
}

// The ID3v1 layout: zero-filled places, track in byte 126 over the comment's last byte.
std::array<std::uint8_t, 128> TagImage(const mpeg::TAudioData& d) {
  std::array<std::uint8_t, 128> tag{};
  const auto put = [&tag](std::size_t at, const std::string& text) {
    std::memcpy(tag.data() + at, text.data(), text.size());
  };
  put(0, "TAG");
  put(3, d.Title.str());
  put(33, d.Artist.str());
  put(63, d.Album.str());
  put(93, d.Year.str());
  put(97, d.Comment.str());
  tag[126] = d.Track;
  tag[127] = d.GenreNr;
  return tag;
}

// The reader's view of a text place: up to the first zero, trailing blanks removed.
std::string TrimmedPlace(const std::array<std::uint8_t, 128>& tag, std::size_t at,
                         std::size_t size) {
  std::string text(reinterpret_cast<const char*>(tag.data() + at), size);
  text = text.substr(0, text.find('\0'));
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzzmodel::MemoryFileSystem files(kPath);
  static const bool installed = [] {
    mpeg::MpegModelStartup();
    mpeg::platform::SetFileSystem(&files);
    return true;
  }();
  (void)installed;

  FuzzedDataProvider input(data, size);
  const std::string title = input.ConsumeRandomLengthString(40);
  const std::string artist = input.ConsumeRandomLengthString(40);
  const std::string album = input.ConsumeRandomLengthString(40);
  const std::string year = input.ConsumeRandomLengthString(8);
  const std::string comment = input.ConsumeRandomLengthString(40);
  const auto genre = input.ConsumeIntegral<std::uint8_t>();
  // Below 48: the n-th file operation of the save fails (0: none).
  const int failAt = input.ConsumeIntegralInRange<int>(0, 95) % 48;
  const bool persistent = input.ConsumeBool();
  files.content = input.ConsumeRemainingBytes<std::uint8_t>();
  files.Disarm();

  mpeg::TMPEGAudio audio;
  audio.OnOpenError = nullptr;
  audio.AssignFileName(kPath);
  audio.SetTitle(title);
  audio.SetArtist(artist);
  audio.SetAlbum(album);
  audio.SetYear(year);
  audio.SetComment(comment);
  audio.SetGenreNr(genre);
  CHECK(audio.Data().Title == title.substr(0, 30) && audio.Data().Year == year.substr(0, 4));
  CHECK(audio.Data().Comment == comment.substr(0, 30) && audio.Data().GenreNr == genre);

  const Bytes before = files.content;
  const Bytes audioPart = AudioPart(before);
  // The model writes the no-tag marker of album and comment as empty texts for a file that had
  // no tag; the tag it writes is otherwise the record's fields.
  mpeg::TAudioData fields = audio.Data();
  if (!audio.HasTag()) {
    if (fields.Album == "[notag]") fields.Album = "";
    if (fields.Comment == "[notag]") fields.Comment = "";
  }
  const auto tag = TagImage(fields);
  Bytes saved = audioPart;
  saved.insert(saved.end(), tag.begin(), tag.end());

  std::int32_t result = 0;
  bool raised = false;
  files.ArmFailure(failAt, persistent);
  try {
    result = audio.SaveTag();
  } catch (const mpeg::EInOutError&) {
    raised = true;
  }
  files.Disarm();

  if (files.FailureHappened()) {
    // Whatever failed, neither the audio nor a tag is lost.
    CHECK(files.content == before || files.content == saved);
    return 0;
  }
  // Opened and written: the save reports 0 whatever its closing analysis found.
  CHECK(!raised && result == 0);
  CHECK(files.content == saved);
  if (audio.Analyse() == 0 && saved.size() > 128) {
    // A confirmed frame, so the new tag is read back.
    const mpeg::TAudioData& d = audio.Data();
    CHECK(audio.HasTag());
    CHECK(d.Length == static_cast<std::int32_t>(saved.size()));
    CHECK(d.Title == TrimmedPlace(tag, 3, 30) && d.Artist == TrimmedPlace(tag, 33, 30));
    CHECK(d.Album == TrimmedPlace(tag, 63, 30) && d.Comment == TrimmedPlace(tag, 97, 30));
    CHECK(d.Year == std::string(reinterpret_cast<const char*>(tag.data() + 93), 4));
    CHECK(d.Track == tag[126] && d.GenreNr == tag[127]);
  }

  CHECK(audio.StripTag() == 0);
  // A file of 128 bytes is never taken to hold a tag, so a tag alone stays.
  CHECK(files.content == AudioPart(saved));
  return 0;
}
