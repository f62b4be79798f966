#include "id3v2/Id3v2Reader.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>

#include "id3v2/TextDecode.h"
#include "mpegmodel/Genres.h"
#include "mpegmodel/Id3v2Header.h"
#include "mpegmodel/Latin1.h"
#include "mpegmodel/MPEGAudio.h"
#include "platform/Platform.h"

namespace id3v2 {

namespace {

using mpeg::Id3v2Header;

constexpr std::int64_t kHeaderSize = mpeg::kId3v2HeaderSize;
// A text frame larger than this holds no title: it is skipped like the pictures.
constexpr std::int64_t kLargestTextFrame = 1 << 20;

// Header flags. Before 2.4 unsynchronisation covers the whole tag; in 2.4 it marks every frame.
// In version 2.2 the extended header's bit meant compression, never defined.
constexpr unsigned char kUnsynchronised = Id3v2Header::kUnsynchronised;
constexpr unsigned char kExtendedHeader = Id3v2Header::kExtendedHeader;
// Frame format flags of versions 2.3 and 2.4.
constexpr unsigned char kCompressed3 = 0x80, kEncrypted3 = 0x40, kGrouped3 = 0x20;
constexpr unsigned char kGrouped4 = 0x40, kCompressed4 = 0x08, kEncrypted4 = 0x04,
                        kUnsynchronised4 = 0x02, kDataLength4 = 0x01;

// Where the tag's bytes come from: the file, or memory.
class Source {
 public:
  virtual ~Source() = default;
  // Exactly `count` bytes at `position`, valid until the next read; false past the end or on
  // a failure.
  virtual bool Read(std::int64_t position, std::int64_t count, std::string_view& out) = 0;
};

class MemorySource : public Source {
 public:
  explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
  bool Read(std::int64_t position, std::int64_t count, std::string_view& out) override {
    if (position < 0 || count < 0 || position + count > static_cast<std::int64_t>(bytes_.size())) {
      return false;
    }
    out = bytes_.substr(static_cast<std::size_t>(position), static_cast<std::size_t>(count));
    return true;
  }

 private:
  std::string_view bytes_;
};

// Reads the file a block at a time, so that the small frames of a tag cost one system call
// together; a jump past a large frame (a picture) reads nothing of it.
class FileSource : public Source {
 public:
  FileSource(mpeg::platform::File& file, std::int64_t limit) : file_(file), limit_(limit) {}
  bool Read(std::int64_t position, std::int64_t count, std::string_view& out) override {
    if (position < 0 || count < 0 || position + count > limit_) return false;
    if (position < start_ || position + count > start_ + filled_) {
      if (!Fill(position, count)) return false;
    }
    out = std::string_view(block_.get() + (position - start_), static_cast<std::size_t>(count));
    return true;
  }

 private:
  static constexpr std::int64_t kBlockSize = 8192;

  bool Fill(std::int64_t position, std::int64_t count) {
    const std::int64_t size =
        std::min(limit_ - position, std::max<std::int64_t>(count, kBlockSize));
    if (size > capacity_) {  // left as it is: the read writes over it
      block_ = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(size));
      capacity_ = size;
    }
    start_ = position;
    filled_ = 0;
    if (!file_.Seek(position)) return false;
    while (filled_ < size) {
      const std::int64_t got = file_.Read(block_.get() + filled_, size - filled_);
      if (got <= 0) return false;
      filled_ += got;
    }
    return true;
  }

  mpeg::platform::File& file_;
  const std::int64_t limit_;
  std::int64_t start_ = 0;
  std::int64_t filled_ = 0;  // bytes of the block read from `start_` on
  std::int64_t capacity_ = 0;
  std::unique_ptr<char[]> block_;
};

std::int64_t BigEndian(std::string_view bytes, bool syncsafe) {
  std::int64_t value = 0;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    value = syncsafe ? value << 7 | (byte & 0x7F) : value << 8 | byte;
  }
  return value;
}

// Undoes unsynchronisation: every 0xFF 0x00 was 0xFF.
void Resynchronise(std::string_view bytes, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    out += bytes[i];
    if (bytes[i] == '\xFF' && i + 1 < bytes.size() && bytes[i + 1] == '\0') ++i;
  }
}

// The frames read, by the names of versions 2.2 and 2.3/2.4; every other frame, pictures
// first of all, is skipped by its size.
enum class Field { kTitle, kArtist, kAlbum, kYear, kDate, kComment, kGenre, kTrack, kLanguage };
// A frame name packed into a number, so that a lookup compares numbers.
constexpr std::uint32_t Packed(std::string_view id) {
  std::uint32_t packed = 0;
  for (const char c : id) packed = packed << 8 | static_cast<unsigned char>(c);
  return packed;
}

struct FrameName {
  std::uint32_t id;
  Field field;
};
constexpr std::array<FrameName, 17> kFrames{{{Packed("TIT2"), Field::kTitle},
                                             {Packed("TPE1"), Field::kArtist},
                                             {Packed("TALB"), Field::kAlbum},
                                             {Packed("TYER"), Field::kYear},
                                             {Packed("TDRC"), Field::kDate},
                                             {Packed("COMM"), Field::kComment},
                                             {Packed("TCON"), Field::kGenre},
                                             {Packed("TRCK"), Field::kTrack},
                                             {Packed("TT2"), Field::kTitle},
                                             {Packed("TP1"), Field::kArtist},
                                             {Packed("TAL"), Field::kAlbum},
                                             {Packed("TYE"), Field::kYear},
                                             {Packed("COM"), Field::kComment},
                                             {Packed("TCO"), Field::kGenre},
                                             {Packed("TRK"), Field::kTrack},
                                             {Packed("TLAN"), Field::kLanguage},
                                             {Packed("TLA"), Field::kLanguage}}};

std::optional<Field> WantedField(std::uint32_t packed) {
  for (const FrameName& frame : kFrames) {
    if (frame.id == packed) return frame.field;
  }
  return std::nullopt;
}

// A genre reference: a code of up to three digits, or "RX" (remix) and "CR" (cover).
bool IsGenreReference(std::string_view text) {
  if (text == "RX" || text == "CR") return true;
  return !text.empty() && text.size() <= 3 && std::all_of(text.begin(), text.end(), [](char c) {
    return std::isdigit(static_cast<unsigned char>(c));
  });
}

// Before 2.4, TCON refers to ID3v1 genres as "(17)", often followed by the name: "(17)Rock".
// Each reference becomes a value of its own, unless the text after it is that genre's name;
// "((" begins a text that starts with a parenthesis.
void AddGenre(std::string_view value, std::vector<std::string>& genres) {
  while (value.size() >= 3 && value[0] == '(' && value[1] != '(') {
    const std::size_t close = value.find(')');
    if (close == std::string_view::npos || !IsGenreReference(value.substr(1, close - 1))) break;
    const std::string_view reference = value.substr(1, close - 1);
    value.remove_prefix(close + 1);
    const bool numeric = std::isdigit(static_cast<unsigned char>(reference[0]));
    int code = 0;
    for (const char c : reference) code = code * 10 + (c - '0');
    const bool namedAfter =
        numeric && code < mpeg::kGenreCount && mpeg::GenreTable()[code] == value;
    if (!namedAfter) genres.emplace_back(reference);
  }
  if (value.substr(0, 2) == "((") value.remove_prefix(1);
  if (!value.empty()) genres.emplace_back(value);
}

// What the walk has found so far.
class Collector {
 public:
  // `fields` is filled in place: a tag's strings are not moved again.
  Collector(int version, TextFields& fields) : fields_(fields) {
    fields_.version = {'2', '.', static_cast<char>('0' + version)};
  }

  // `content` is the frame's content, its encoding byte first.
  void Take(Field field, std::string_view content) {
    if (content.empty()) return;
    const std::optional<TextEncoding> encoding = EncodingOf(content[0]);
    if (!encoding) return;  // no text can be read from it
    content.remove_prefix(1);
    if (field == Field::kComment) return TakeComment(*encoding, content);
    EncodedStrings strings(content, *encoding);
    switch (field) {
      case Field::kTitle:
        return SetOnce(fields_.title, strings);
      case Field::kArtist:
        return SetOnce(fields_.artist, strings);
      case Field::kAlbum:
        return SetOnce(fields_.album, strings);
      case Field::kTrack:
        return SetOnce(fields_.track, strings);
      case Field::kLanguage:
        return SetOnce(fields_.language, strings);
      case Field::kYear:
        return SetOnce(fields_.year, strings);
      case Field::kDate:
        if (!fields_.year) fields_.year = mpeg::Utf8Left(Joined(strings), 4);  // only its year
        return;
      case Field::kGenre:
        return TakeGenres(strings);
      case Field::kComment:
        return;
    }
  }

  void Finish() {
    const bool blank = blankDescription_.has_value();
    fields_.comment = std::move(blank ? blankDescription_ : otherComment_);
    const std::string& language = blank ? blankLanguage_ : otherLanguage_;
    if (!fields_.language && !language.empty()) fields_.language = language;
  }

 private:
  // A frame's values joined by '/', as version 2.3 writes several artists; empty ones are
  // left out.
  static std::string Joined(EncodedStrings& strings) {
    std::string text;
    while (!strings.AtEnd()) {
      const std::size_t before = text.size();
      if (!text.empty()) text += '/';
      const std::size_t start = text.size();
      strings.AppendNext(text);
      if (text.size() == start) text.resize(before);
    }
    return text;
  }

  static void SetOnce(std::optional<std::string>& field, EncodedStrings& strings) {
    if (!field) field = Joined(strings);
  }

  void TakeGenres(EncodedStrings& strings) {
    if (genresTaken_) return;
    genresTaken_ = true;
    while (!strings.AtEnd()) {
      scratch_.clear();
      strings.AppendNext(scratch_);
      AddGenre(scratch_, fields_.genres);
    }
  }

  // Three bytes of language, the description, the text. iTunes keeps hex data in comments of
  // its own descriptions.
  void TakeComment(TextEncoding encoding, std::string_view content) {
    if (blankDescription_ || content.size() < 3) return;
    EncodedStrings strings(content.substr(3), encoding);
    scratch_.clear();
    strings.AppendNext(scratch_);
    const bool blank = scratch_.empty();
    std::optional<std::string>& comment = blank ? blankDescription_ : otherComment_;
    if (comment || scratch_.starts_with("iTun")) return;
    comment.emplace();
    strings.AppendNext(*comment);
    const std::string_view language = content.substr(0, 3);
    if (std::all_of(language.begin(), language.end(),
                    [](char c) { return std::isalpha(static_cast<unsigned char>(c)); })) {
      (blank ? blankLanguage_ : otherLanguage_) = language;
    }
  }

  TextFields& fields_;
  bool genresTaken_ = false;
  std::optional<std::string> blankDescription_, otherComment_;
  std::string blankLanguage_, otherLanguage_;  // the languages of those comments
  std::string scratch_;                        // a description or a genre value, before it is kept
};

// The shared header parser, for the versions whose frames this reader knows.
std::optional<Id3v2Header> ParseHeader(std::string_view head) {
  std::optional<Id3v2Header> header =
      mpeg::ParseId3v2Header(reinterpret_cast<const std::uint8_t*>(head.data()));
  if (header && (header->version < 2 || header->version > 4)) header.reset();
  return header;
}

// Inflates a zlib frame of `size` bytes once inflated into `out`; false when the data is broken,
// or larger than a text frame can be (a bound on what a few bytes can ask for).
bool Inflate(std::string_view data, std::int64_t size, std::string& out) {
  if (size <= 0 || size > kLargestTextFrame) return false;
  out.resize(static_cast<std::size_t>(size));
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return false;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = inflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  inflateEnd(&stream);
  // Some writers give a size a little off: what inflated up to it is read.
  return result == Z_STREAM_END || (result == Z_BUF_ERROR && stream.avail_out == 0);
}

// A frame's content with what its flags add taken off, its unsynchronisation undone (into
// `buffer`) and its compression undone (into `inflated`); unset for an encrypted frame, whose
// text cannot be read, and for a broken one.
std::optional<std::string_view> Content(std::string_view data, int version, unsigned char format,
                                        bool tagUnsynchronised, std::string& buffer,
                                        std::string& inflated) {
  std::size_t extra = 0;  // bytes the flags put before the content
  bool compressed = false;
  std::size_t sizeAt = 0;  // where the inflated size stands, when compressed
  if (version == 3) {
    if ((format & kEncrypted3) != 0) return std::nullopt;
    // In 2.3 the inflated size comes first, then the group.
    compressed = (format & kCompressed3) != 0;
    if (compressed) extra += 4;
    if ((format & kGrouped3) != 0) extra += 1;
  } else if (version == 4) {
    if ((format & kEncrypted4) != 0) return std::nullopt;
    if (tagUnsynchronised || (format & kUnsynchronised4) != 0) {
      Resynchronise(data, buffer);
      data = buffer;
    }
    // In 2.4 the group comes first, then the data length, which a compressed frame must give.
    if ((format & kGrouped4) != 0) extra += 1;
    compressed = (format & kCompressed4) != 0;
    if (compressed && (format & kDataLength4) == 0) return std::nullopt;
    sizeAt = extra;
    if ((format & kDataLength4) != 0) extra += 4;
  }
  if (extra > data.size()) return std::nullopt;
  if (!compressed) return data.substr(extra);
  const std::int64_t size = BigEndian(data.substr(sizeAt, 4), version == 4);
  if (!Inflate(data.substr(extra), size, inflated)) return std::nullopt;
  return std::string_view(inflated);
}

// A frame's header: version 2.2 has three bytes of name, three of size and no flags; 2.3
// four, four and two; 2.4 the same with a syncsafe size. The sizes are fixed in each branch,
// so that the bytes are not counted in a loop.
struct FrameHead {
  std::uint32_t id;
  std::int64_t size;
  unsigned char format;
};
FrameHead ParseFrameHead(const char* head, int version) {
  const auto bytes = [head](std::size_t at, std::size_t count) {
    return std::string_view(head + at, count);
  };
  if (version == 2) return {Packed(bytes(0, 3)), BigEndian(bytes(3, 3), false), 0};
  return {Packed(bytes(0, 4)), BigEndian(bytes(4, 4), version == 4),
          static_cast<unsigned char>(head[9])};
}

// Whether a frame of version 2.3 or 2.4 may begin at `at`: the tag's end, padding, or a name
// of four capitals and digits.
bool FrameBoundary(Source& source, std::int64_t at, std::int64_t end) {
  if (at == end) return true;
  std::string_view name;
  if (at > end || !source.Read(at, std::min<std::int64_t>(4, end - at), name)) return false;
  if (name[0] == '\0') return true;
  return name.size() == 4 && std::all_of(name.begin(), name.end(), [](char c) {
           return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
         });
}

// Some writers (older iTunes) give 2.4 frame sizes as plain integers, not syncsafe ones: a size
// byte with its high bit set is plain, and so is a size whose syncsafe reading lands off a frame
// boundary while the plain one lands on it.
std::int64_t Version4Size(Source& source, std::string_view sizeBytes, std::int64_t contentAt,
                          std::int64_t end) {
  const std::int64_t plain = BigEndian(sizeBytes, false);
  if (std::any_of(sizeBytes.begin(), sizeBytes.end(), [](char c) { return (c & 0x80) != 0; })) {
    return plain;
  }
  const std::int64_t syncsafe = BigEndian(sizeBytes, true);
  if (syncsafe == plain || FrameBoundary(source, contentAt + syncsafe, end)) return syncsafe;
  return FrameBoundary(source, contentAt + plain, end) ? plain : syncsafe;
}

// Walks the frames from `position` to `end`, decoding the wanted ones and skipping the others.
void WalkFrames(Source& source, const Id3v2Header& header, std::int64_t position, std::int64_t end,
                Collector& collector) {
  const int version = header.version;
  const std::int64_t headSize = version == 2 ? 6 : 10;
  std::string buffer, inflated;
  std::string_view head, data;
  while (position >= 0 && position + headSize <= end) {
    if (!source.Read(position, headSize, head) || head[0] == '\0') return;  // padding
    auto [id, size, format] = ParseFrameHead(head.data(), version);
    if (version == 4) {
      // The head is read again below: the boundary checks may move the source's block.
      const std::string sizeBytes(head.substr(4, 4));
      size = Version4Size(source, sizeBytes, position + headSize, end);
    }
    const std::optional<Field> field = WantedField(id);
    const std::int64_t next = position + headSize + size;
    if (next > end) return;  // a truncated or broken frame ends the walk
    // An empty frame holds nothing, but the frames after it are read.
    if (field && size > 0 && size <= kLargestTextFrame &&
        source.Read(position + headSize, size, data)) {
      const std::optional<std::string_view> content =
          Content(data, version, format, (header.flags & kUnsynchronised) != 0, buffer, inflated);
      if (content) collector.Take(*field, *content);
    }
    position = next;
  }
}

// Where the frames begin: after the header and the extended header, if any; -1 when the
// extended header cannot be read.
std::int64_t FirstFrame(Source& source, const Id3v2Header& header, std::int64_t base) {
  if ((header.flags & kExtendedHeader) == 0 || header.version == 2) return base;
  std::string_view size;
  if (!source.Read(base, 4, size)) return -1;
  // Version 2.3 counts the bytes after the size field, 2.4 the whole extended header.
  if (header.version == 3) return base + 4 + BigEndian(size, false);
  return base + BigEndian(size, true);
}

// Walks the frames of the tag whose header is read.
void ReadFrames(Source& source, const Id3v2Header& header, std::int64_t available,
                Collector& collector) {
  const std::int64_t end = std::min(kHeaderSize + header.bodySize, available);
  // Before 2.4 unsynchronisation covers the whole tag: it is undone in memory first.
  if (header.version <= 3 && (header.flags & kUnsynchronised) != 0) {
    std::string_view body;
    if (!source.Read(kHeaderSize, end - kHeaderSize, body)) return;
    std::string plain;
    Resynchronise(body, plain);
    MemorySource decoded(plain);
    return WalkFrames(decoded, header, FirstFrame(decoded, header, 0),
                      static_cast<std::int64_t>(plain.size()), collector);
  }
  WalkFrames(source, header, FirstFrame(source, header, kHeaderSize), end, collector);
}

std::optional<TextFields> ReadTag(Source& source, std::int64_t available) {
  std::optional<TextFields> fields;
  std::string_view head;
  if (available < kHeaderSize || !source.Read(0, kHeaderSize, head)) return fields;
  const std::optional<Id3v2Header> header = ParseHeader(head);
  if (!header) return fields;
  Collector collector(header->version, fields.emplace());
  ReadFrames(source, *header, available, collector);
  collector.Finish();
  return fields;
}

}  // namespace

std::optional<TextFields> ReadFile(mpeg::platform::File& file, std::int64_t tagLength) {
  if (tagLength < kHeaderSize) return std::nullopt;
  FileSource source(file, tagLength);
  return ReadTag(source, tagLength);
}

std::optional<TextFields> ReadFile(const std::string& path, std::int64_t tagLength) {
  if (tagLength < kHeaderSize) return std::nullopt;
  int error = 0;
  const auto file = mpeg::platform::Files().Open(path, false, error);
  if (!file) return std::nullopt;
  return ReadFile(*file, tagLength);
}

std::optional<TextFields> ReadRecord(const mpeg::TMPEGAudio& audio) {
  if (!audio.Id3v2Bytes().empty()) return ReadBytes(audio.Id3v2Bytes());
  if (mpeg::platform::File* open = audio.OpenFile()) return ReadFile(*open, audio.Id3v2Length());
  return ReadFile(audio.FileName(), audio.Id3v2Length());
}

std::optional<TextFields> ReadBytes(std::string_view tag) {
  MemorySource source(tag);
  return ReadTag(source, static_cast<std::int64_t>(tag.size()));
}

std::optional<long> LeadingNumber(std::string_view text) {
  const std::size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos || !std::isdigit(static_cast<unsigned char>(text[start]))) {
    return std::nullopt;
  }
  long value = 0;
  for (std::size_t i = start; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]));
       ++i) {
    value = std::min(value * 10 + (text[i] - '0'), 100000L);  // large enough to be out of range
  }
  return value;
}

}  // namespace id3v2
