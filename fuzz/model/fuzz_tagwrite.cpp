// Saves and strips a tag on arbitrary file contents with arbitrary field texts and checks that
// audio and tags survive: after a save the file is the audio part followed by exactly one tag
// built from the record's fields, and a strip leaves the audio part. Then the same save runs
// again with a failure at each of its file operations in turn, once as a passing fault and once
// as a disk that went away: each leaves either the old file or the saved one. Last, the save
// runs journaled and the process is killed at each of its operations in turn (a write cut after
// any number of bytes), and again with the power lost there too (what was not synced is gone):
// after the next start's recovery the file is the old one or the saved one; and a save that
// ended is on the disk, power lost or not. A repair of the same bytes goes the same way: the
// tags that belong survive it, and killed at each of its operations, with the power lost or not,
// it leaves the old file or the repaired one.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Check.h"
#include "MemoryFileSystem.h"
#include "journal/CommandScope.h"
#include "journal/Installation.h"
#include "mpegmodel/MpegModel.h"
#include "mpegmodel/StreamRepair.h"

namespace {

const char kPath[] = "/merliva-fuzz/tagwrite.mp3";

using Bytes = std::vector<std::uint8_t>;

bool EndsWithTag(const Bytes& file) {
  return file.size() > 128 && std::memcmp(file.data() + file.size() - 128, "TAG", 3) == 0;
}

Bytes AudioPart(const Bytes& file) {
  return EndsWithTag(file) ? Bytes(file.begin(), file.end() - 128) : file;
}

using Image = std::array<std::uint8_t, 128>;

// The reader's view of a text place: up to the first zero, trailing blanks removed.
std::string TrimmedPlace(const Image& tag, std::size_t at, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(tag.data() + at), size);
  text = text.substr(0, text.find('\0'));
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// The track a tag holds: byte 126 behind a zero byte 125 (ID3v1.1), else none.
std::uint8_t TrackOf(const Image& tag) {
  return tag[125] == 0 ? tag[126] : 0;
}

// The ID3v1 layout: zero-filled places; a track makes the comment 28 bytes, a zero and the
// track. A place whose text reads the same in the previous tag keeps the previous bytes.
Image TagImage(const mpeg::TAudioData& d, const Image* previous) {
  Image tag{};
  const auto put = [&tag](std::size_t at, std::size_t size, const std::string& text,
                          const Image* before) {
    if (before != nullptr && TrimmedPlace(*before, at, size) == text) {
      std::memcpy(tag.data() + at, before->data() + at, size);
    } else {
      std::memcpy(tag.data() + at, text.data(), std::min(size, text.size()));
    }
  };
  put(0, 3, "TAG", nullptr);
  put(3, 30, d.Title.str(), previous);
  put(33, 30, d.Artist.str(), previous);
  put(63, 30, d.Album.str(), previous);
  put(93, 4, d.Year.str(), nullptr);
  if (d.Track != 0) {
    put(97, 28, d.Comment.str(), previous);
    tag[125] = 0;
    tag[126] = d.Track;
  } else {
    const bool noTrack = previous != nullptr && TrackOf(*previous) == 0;
    put(97, 30, d.Comment.str(), noTrack ? previous : nullptr);
  }
  tag[127] = d.GenreNr;
  return tag;
}

struct Fields {
  std::string title, artist, album, year, comment;
  std::uint8_t genre = 0;
};

// A record of the file, analysed, with the fields set.
void Prepare(mpeg::TMPEGAudio& audio, const Fields& f) {
  audio.OnOpenError = nullptr;
  audio.AssignFileName(kPath);
  audio.SetTitle(f.title);
  audio.SetArtist(f.artist);
  audio.SetAlbum(f.album);
  audio.SetYear(f.year);
  audio.SetComment(f.comment);
  audio.SetGenreNr(f.genre);
}

// The tag the save must write. The model writes the no-tag marker of album and comment as
// empty texts for a file that had no tag; otherwise the tag is the record's fields over the
// tag the file had.
Image ExpectedTag(const mpeg::TMPEGAudio& audio, const Bytes& before) {
  mpeg::TAudioData fields = audio.Data();
  if (!audio.HasTag()) {
    if (fields.Album == "[notag]") fields.Album = "";
    if (fields.Comment == "[notag]") fields.Comment = "";
    return TagImage(fields, nullptr);
  }
  Image previous;
  std::memcpy(previous.data(), before.data() + before.size() - 128, 128);
  return TagImage(fields, &previous);
}

// Bounds the work per input; a save takes about ten operations.
constexpr int kMostFailurePoints = 64;

// The journal's folder for the whole run, in memory where the machine has it; removed at exit.
const std::string& StateFolder() {
  struct Folder {
    Folder() {
      path = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
      path += "/merliva-fuzz-XXXXXX";
      if (mkdtemp(path.data()) == nullptr) std::abort();
    }
    ~Folder() { std::filesystem::remove_all(path); }
    std::string path;
  };
  static const Folder folder;
  return folder.path;
}

// The journaled command `name`: `prepare` on the record, then `work`, killed at operation
// `killAt` with `keep` bytes of a cut write made; then the next start's recovery. False when no
// kill came (the command ran to its end).
bool KilledThenRecover(fuzzmodel::MemoryFileSystem& files, const char* name, int killAt,
                       std::size_t keep, bool powerLoss,
                       const std::function<void(mpeg::TMPEGAudio&)>& prepare,
                       const std::function<void(mpeg::TMPEGAudio&)>& work) {
  bool killed = false;
  {
    journal::Installation dying(StateFolder());
    mpeg::TMPEGAudio audio;
    prepare(audio);
    files.ArmKill(killAt, keep);
    // Started by hand: a killed command never ends.
    journal::CommandStarts(name);
    try {
      work(audio);
      journal::CommandEnds();
    } catch (const fuzzmodel::Killed&) {
      killed = true;
    } catch (const mpeg::EInOutError&) {
      std::abort();  // nothing fails here
    }
    files.Disarm();
  }
  if (powerLoss) files.PowerLoss();
  journal::Installation next(StateFolder());
  CHECK(next.Get() != nullptr);
  next.Get()->RecoverAbandoned(next.Inner());
  return killed;
}

// A record set up as the repair command has it. False when the file has no stream to repair.
bool LoadForRepair(mpeg::TMPEGAudio& audio) {
  audio.OnOpenError = nullptr;
  audio.KeepFileOpen = true;
  audio.OpenForWriting = true;
  audio.AnalyseAfterWrite = false;
  audio.MeasureWholeStream = false;
  audio.AssignFileName(kPath);
  return audio.IsValid() && audio.OpenFile() != nullptr;
}

// Repairs `before` once, unjournaled, and checks that every tag that belongs is still there,
// byte for byte. Returns the repaired bytes (`before` when there is nothing to repair).
Bytes RepairOnce(fuzzmodel::MemoryFileSystem& files, const Bytes& before) {
  files.content = before;
  files.Disarm();
  mpeg::TMPEGAudio audio;
  if (!LoadForRepair(audio)) return before;
  const mpeg::FileRepair repair = mpeg::PlanFileRepair(audio);
  std::vector<Bytes> kept;
  for (const mpeg::TagBlock& tag : repair.check.tags) {
    kept.emplace_back(before.begin() + tag.offset, before.begin() + tag.offset + tag.length);
  }
  mpeg::RepairOpenFile(audio, repair.plan);
  std::int64_t removed = 0;
  for (const mpeg::RepairPlan::Cut& cut : repair.plan.cuts) removed += cut.length;
  CHECK(static_cast<std::int64_t>(files.content.size()) ==
        static_cast<std::int64_t>(before.size()) - removed);
  for (const Bytes& tag : kept) {
    CHECK(std::search(files.content.begin(), files.content.end(), tag.begin(), tag.end()) !=
          files.content.end());
  }
  return files.content;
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
  Fields f;
  f.title = input.ConsumeRandomLengthString(40);
  f.artist = input.ConsumeRandomLengthString(40);
  f.album = input.ConsumeRandomLengthString(40);
  f.year = input.ConsumeRandomLengthString(8);
  f.comment = input.ConsumeRandomLengthString(40);
  f.genre = input.ConsumeIntegral<std::uint8_t>();
  const Bytes before = input.ConsumeRemainingBytes<std::uint8_t>();
  files.content = before;
  files.Disarm();

  mpeg::TMPEGAudio audio;
  Prepare(audio, f);
  CHECK(audio.Data().Title == f.title.substr(0, 30) && audio.Data().Year == f.year.substr(0, 4));
  const std::size_t commentRoom = audio.Data().Track != 0 ? 28 : 30;
  CHECK(audio.Data().Comment == f.comment.substr(0, commentRoom));
  CHECK(audio.Data().GenreNr == f.genre);

  const Bytes audioPart = AudioPart(before);
  const auto tag = ExpectedTag(audio, before);
  Bytes saved = audioPart;
  saved.insert(saved.end(), tag.begin(), tag.end());

  files.ArmFailure(0, false);
  const std::int32_t result = audio.SaveTag();  // EInOutError here is a fault: nothing failed
  const int operations = files.Operations();
  // Opened and written: the save reports 0 whatever its closing analysis found.
  CHECK(result == 0);
  CHECK(files.content == saved);
  if (audio.Analyse() == 0 && saved.size() > 128) {
    // A confirmed frame, so the new tag is read back.
    const mpeg::TAudioData& d = audio.Data();
    CHECK(audio.HasTag());
    CHECK(d.Length == static_cast<std::int32_t>(saved.size()));
    CHECK(d.Title == TrimmedPlace(tag, 3, 30) && d.Artist == TrimmedPlace(tag, 33, 30));
    CHECK(d.Album == TrimmedPlace(tag, 63, 30) && d.Comment == TrimmedPlace(tag, 97, 30));
    CHECK(d.Year == std::string(reinterpret_cast<const char*>(tag.data() + 93), 4));
    CHECK(d.Track == TrackOf(tag) && d.GenreNr == tag[127]);
  }
  CHECK(audio.StripTag() == 0);
  // A file of 128 bytes is never taken to hold a tag, so a tag alone stays.
  CHECK(files.content == AudioPart(saved));

  for (int failAt = 1; failAt <= std::min(operations, kMostFailurePoints); ++failAt) {
    for (const bool persistent : {false, true}) {
      files.content = before;
      files.Disarm();
      mpeg::TMPEGAudio again;
      Prepare(again, f);
      files.ArmFailure(failAt, persistent);
      try {
        again.SaveTag();
      } catch (const mpeg::EInOutError&) {
        // Reported to the caller; the file is what counts here.
      }
      files.Disarm();
      CHECK(files.FailureHappened());
      // Whatever failed, neither the audio nor a tag is lost.
      CHECK(files.content == before || files.content == saved);
    }
  }

  const std::size_t cuts[] = {0, 1, 4, 10, 64, 127};
  for (const bool powerLoss : {false, true}) {
    for (int killAt = 1; killAt <= kMostFailurePoints; ++killAt) {
      files.content = before;
      files.durable = before;
      const std::size_t keep = cuts[static_cast<std::size_t>(killAt) % std::size(cuts)];
      const bool killed = KilledThenRecover(
          files, "set", killAt, keep, powerLoss, [&f](mpeg::TMPEGAudio& a) { Prepare(a, f); },
          [](mpeg::TMPEGAudio& a) { a.SaveTag(); });
      CHECK(files.content == before || files.content == saved);
      if (!killed) {
        CHECK(files.content == saved);
        break;
      }
    }
  }

  const Bytes repaired = RepairOnce(files, before);
  for (const bool powerLoss : {false, true}) {
    for (int killAt = 1; killAt <= kMostFailurePoints; ++killAt) {
      files.content = before;
      files.durable = before;
      const std::size_t keep = cuts[static_cast<std::size_t>(killAt) % std::size(cuts)];
      bool loaded = false;
      const bool killed = KilledThenRecover(
          files, "repair", killAt, keep, powerLoss,
          [&loaded](mpeg::TMPEGAudio& a) { loaded = LoadForRepair(a); },
          [&loaded](mpeg::TMPEGAudio& a) {
            if (loaded) mpeg::RepairOpenFile(a, mpeg::PlanFileRepair(a).plan);
          });
      CHECK(files.content == before || files.content == repaired);
      if (!killed) {
        CHECK(files.content == repaired);
        break;
      }
    }
  }
  return 0;
}
