// Analyses arbitrary bytes as a file and reads everything the record offers.
#include <cstdint>
#include <cstring>
#include <span>

#include "Check.h"
#include "MemoryFileSystem.h"
#include "mpegmodel/MpegModel.h"

namespace {

const char kPath[] = "/merliva-fuzz/analysis.mp3";

// Keeps the optimiser from dropping what the accessors return.
volatile std::size_t gSink;

// The sum has no meaning of its own. Adding up sizes and values forces each one to be read, and
// the final volatile store keeps those reads alive. Negative values wrap when converted to size_t,
// which is well defined.
void ReadEverything(const mpeg::TMPEGAudio& audio) {
  const mpeg::TAudioData& d = audio.Data();
  std::size_t sum = d.TagMarker.size() + d.Title.size() + d.Artist.size() + d.Album.size() +
                    d.Year.size() + d.Comment.size() + d.GenreNr + d.Track + d.Duration +
                    static_cast<std::size_t>(d.Length) + d.Version + d.Layer +
                    static_cast<std::size_t>(d.SampleRate + d.BitRate) + d.Mode + d.Copyright +
                    d.Original + d.ErrorProt + d.Padding + d.FrameLength + d.FileName.size() +
                    static_cast<std::size_t>(d.FileDate) + d.VolumeLabel.size();
  sum += audio.HasTag() + audio.IsValid() + static_cast<std::size_t>(audio.FirstFramePos());
  sum += audio.TitleText().size() + audio.ArtistText().size() + audio.GenreText().size();
  sum += audio.VersionText().size() + audio.LayerText().size() + audio.ModeText().size();
  sum += audio.CopyrightText("Yes", "No").size() + audio.OriginalText("*", " ").size() +
         audio.ErrorProtText("Yes", "No").size();
  sum += audio.ShortFileName().size() + audio.DisplayText().size() + audio.FileName().size();
  sum += static_cast<std::size_t>(audio.FileDateTime());
  gSink = sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Static because the model is given this object's address once and keeps using it for later
  // inputs in the same process.
  static fuzzmodel::MemoryFileSystem files(kPath);
  static const bool installed = [] {
    mpeg::MpegModelStartup();
    mpeg::platform::SetFileSystem(&files);
    mpeg::platform::SetPumpHook([] {});
    return true;
  }();
  (void)installed;

  // Replaces the previous input's bytes, so that a run depends on its own input alone.
  files.content.assign(data, data + size);
  files.readOnly = true;

  mpeg::TMPEGAudio audio;
  audio.OnOpenError = nullptr;
  // Assigning the name must not analyse, so that the explicit call below is the one whose result
  // is checked.
  audio.AnalyseOnAssign = false;
  audio.AssignFileName(kPath);
  const std::int32_t result = audio.Analyse();
  ReadEverything(audio);

  // The memory file always opens and reads, so only these two results are possible.
  CHECK(result == 0 || result == -1);
  const auto length = static_cast<std::int64_t>(size);
  // The size test comes first, since a shorter input would put the pointer before the buffer.
  // Exactly 128 bytes do not count as a tag; with 129, the marker is looked for at offset 1.
  const bool endsWithTag = size > 128 && std::memcmp(data + size - 128, "TAG", 3) == 0;
  // Checked one way only: without a confirmed frame, a marker at the end may go unreported.
  // Equality is demanded below, where a frame was found.
  if (audio.HasTag()) CHECK(endsWithTag);
  if (result == 0 && size > 5) {
    // A confirmed frame: inside the file, and the tag behind it was read.
    CHECK(audio.IsValid());
    CHECK(audio.FirstFramePos() >= 0 && audio.FirstFramePos() < length);
    CHECK(audio.Data().Length == length);
    CHECK(audio.HasTag() == endsWithTag);
  }
  // A result of 0 alone does not mean a frame was found: with five bytes or fewer the record must
  // stay invalid.
  if (result == 0 && size <= 5) CHECK(!audio.IsValid());

  // Read whole at once and held for a walk, the same bytes give the same record.
  mpeg::TMPEGAudio held;
  held.OnOpenError = nullptr;
  held.AnalyseOnAssign = false;
  held.KeepFileOpen = true;
  // The limit equals the file's size, so the whole file fits within it.
  held.HoldFileUpTo = length;
  held.AssignFileName(kPath);
  CHECK(held.Analyse() == result);
  const mpeg::TAudioData& a = audio.Data();
  const mpeg::TAudioData& h = held.Data();
  CHECK(held.IsValid() == audio.IsValid() && held.FirstFramePos() == audio.FirstFramePos());
  CHECK(h.BitRate == a.BitRate && h.FrameLength == a.FrameLength && h.Duration == a.Duration);
  CHECK(held.FrameCount() == audio.FrameCount() && held.HasTag() == audio.HasTag());
  CHECK(h.Title == a.Title && h.Comment == a.Comment && h.Track == a.Track);
  CHECK(held.Id3v2Length() == audio.Id3v2Length());
  const std::span<const std::uint8_t> bytes = held.HeldBytes();
  // Five bytes or fewer must leave nothing held. Otherwise the sizes are compared first, so that
  // memcmp stays inside the span.
  CHECK(size <= 5 ? bytes.empty()
                  : bytes.size() == size && std::memcmp(bytes.data(), data, size) == 0);
  return 0;
}
