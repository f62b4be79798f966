#include "id3v2/Id3v2Reader.h"

#include <taglib/commentsframe.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/id3v2header.h>
#include <taglib/id3v2synchdata.h>
#include <taglib/textidentificationframe.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>

#include "mpegmodel/Platform.h"

namespace id3v2 {

namespace {

constexpr std::int64_t kHeaderSize = 10;
// A text frame larger than this holds no title: it is skipped like the pictures.
constexpr unsigned int kLargestTextFrame = 1 << 20;

// Where the tag's bytes come from: the file, or memory.
class Source {
 public:
  virtual ~Source() = default;
  // Exactly `count` bytes at `position`, or false.
  virtual bool Read(std::int64_t position, unsigned int count, TagLib::ByteVector& out) = 0;
};

class MemorySource : public Source {
 public:
  explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
  bool Read(std::int64_t position, unsigned int count, TagLib::ByteVector& out) override {
    if (position < 0 || static_cast<std::uint64_t>(position) + count > bytes_.size()) return false;
    out.setData(bytes_.data() + position, count);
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
  bool Read(std::int64_t position, unsigned int count, TagLib::ByteVector& out) override {
    if (position < 0 || position + count > limit_) return false;
    if (position < start_ || position + count > start_ + static_cast<std::int64_t>(block_.size())) {
      if (!Fill(position, count)) return false;
    }
    out.setData(block_.data() + (position - start_), count);
    return true;
  }

 private:
  static constexpr std::int64_t kBlockSize = 8192;

  bool Fill(std::int64_t position, unsigned int count) {
    const std::int64_t size =
        std::min(limit_ - position, std::max<std::int64_t>(count, kBlockSize));
    block_.resize(static_cast<std::size_t>(size));
    start_ = position;
    if (!file_.Seek(position)) return Forget();
    std::int64_t done = 0;
    while (done < size) {
      const std::int64_t got = file_.Read(block_.data() + done, size - done);
      if (got <= 0) return Forget();
      done += got;
    }
    return true;
  }
  bool Forget() {
    block_.clear();
    return false;
  }

  mpeg::platform::File& file_;
  const std::int64_t limit_;
  std::int64_t start_ = 0;
  std::vector<char> block_;
};

std::string Utf8(const TagLib::String& text) {
  return text.to8Bit(true);
}

// The frames read; every other frame, pictures first of all, is skipped by its size.
bool IsWanted(const TagLib::ByteVector& id) {
  static constexpr std::array<const char*, 15> kWanted = {"TIT2", "TPE1", "TALB", "TYER", "TDRC",
                                                          "TCON", "TRCK", "COMM", "TT2",  "TP1",
                                                          "TAL",  "TYE",  "TCO",  "TRK",  "COM"};
  return std::any_of(kWanted.begin(), kWanted.end(),
                     [&id](const char* wanted) { return id == TagLib::ByteVector(wanted); });
}

// What the walk has found so far.
class Collector {
 public:
  explicit Collector(std::string version) { fields_.version = std::move(version); }

  void Take(const TagLib::ID3v2::Frame& frame, const TagLib::ByteVector& storedId) {
    if (const auto* comment = dynamic_cast<const TagLib::ID3v2::CommentsFrame*>(&frame)) {
      TakeComment(*comment);
      return;
    }
    const auto* text = dynamic_cast<const TagLib::ID3v2::TextIdentificationFrame*>(&frame);
    if (text == nullptr) return;
    // TagLib names the frames of older versions as version 2.4 does.
    const TagLib::ByteVector id = frame.frameID();
    if (id == "TIT2") SetOnce(fields_.title, Utf8(text->toString()));
    if (id == "TPE1") SetOnce(fields_.artist, Utf8(text->toString()));
    if (id == "TALB") SetOnce(fields_.album, Utf8(text->toString()));
    if (id == "TRCK") SetOnce(fields_.track, Utf8(text->toString()));
    if (id == "TDRC" || id == "TYER") {
      std::string year = Utf8(text->toString());
      if (storedId == "TDRC") year = year.substr(0, 4);  // a timestamp: only its year
      SetOnce(fields_.year, year);
    }
    if (id == "TCON" && !genresTaken_) {
      genresTaken_ = true;
      for (const TagLib::String& value : text->fieldList()) fields_.genres.push_back(Utf8(value));
    }
  }

  TextFields Finish() {
    fields_.comment = blankDescription_ ? blankDescription_ : otherComment_;
    return std::move(fields_);
  }

 private:
  static void SetOnce(std::optional<std::string>& field, std::string value) {
    if (!field) field = std::move(value);
  }

  // iTunes keeps hex data in comments of its own descriptions.
  void TakeComment(const TagLib::ID3v2::CommentsFrame& frame) {
    const TagLib::String description = frame.description();
    if (description.isEmpty()) {
      SetOnce(blankDescription_, Utf8(frame.text()));
    } else if (!description.startsWith("iTun")) {
      SetOnce(otherComment_, Utf8(frame.text()));
    }
  }

  TextFields fields_;
  bool genresTaken_ = false;
  std::optional<std::string> blankDescription_, otherComment_;
};

std::int64_t BigEndian(const TagLib::ByteVector& bytes, bool syncsafe) {
  std::int64_t value = 0;
  for (unsigned int i = 0; i < 4; ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    value = syncsafe ? value << 7 | (byte & 0x7F) : value << 8 | byte;
  }
  return value;
}

// Where the frames begin: after the header and the extended header, if any; -1 when the
// extended header cannot be read.
std::int64_t FirstFrame(Source& source, const TagLib::ID3v2::Header& header, std::int64_t base) {
  if (!header.extendedHeader() || header.majorVersion() == 2) return base;
  TagLib::ByteVector size;
  if (!source.Read(base, 4, size)) return -1;
  // Version 2.3 counts the bytes after the size field, 2.4 the whole extended header.
  if (header.majorVersion() == 3) return base + 4 + BigEndian(size, false);
  return base + BigEndian(size, true);
}

// Walks the frames from `position` to `end`, decoding the wanted ones and skipping the others.
void WalkFrames(Source& source, const TagLib::ID3v2::Header& header, std::int64_t position,
                std::int64_t end, Collector& collector) {
  const unsigned int version = header.majorVersion();
  const unsigned int frameHeaderSize = TagLib::ID3v2::Frame::headerSize(version);
  const TagLib::ID3v2::FrameFactory& factory = *TagLib::ID3v2::FrameFactory::instance();
  TagLib::ByteVector head, whole;
  while (position >= 0 && position + frameHeaderSize <= end) {
    if (!source.Read(position, frameHeaderSize, head) || head[0] == 0) return;  // padding
    // Version 2.2: three bytes of name, three of size; 2.3: four and four; 2.4: syncsafe size.
    const unsigned int idSize = version == 2 ? 3 : 4;
    const TagLib::ByteVector storedId = head.mid(0, idSize);
    const std::int64_t size = version == 2 ? BigEndian(head.mid(2, 4), false) & 0xFFFFFF
                                           : BigEndian(head.mid(4, 4), version == 4);
    const std::int64_t next = position + frameHeaderSize + size;
    if (size == 0 || next > end) return;  // a truncated or broken frame ends the walk
    if (IsWanted(storedId) && size <= kLargestTextFrame &&
        source.Read(position, static_cast<unsigned int>(frameHeaderSize + size), whole)) {
      const std::unique_ptr<TagLib::ID3v2::Frame> frame(factory.createFrame(whole, &header));
      if (frame) collector.Take(*frame, storedId);
    }
    position = next;
  }
}

std::optional<TextFields> ReadTag(Source& source, std::int64_t available) {
  TagLib::ByteVector head;
  if (available < kHeaderSize || !source.Read(0, kHeaderSize, head)) return std::nullopt;
  if (!head.startsWith(TagLib::ID3v2::Header::fileIdentifier())) return std::nullopt;
  const TagLib::ID3v2::Header header(head);
  const unsigned int version = header.majorVersion();
  if (version < 2 || version > 4) return std::nullopt;
  Collector collector("2." + std::to_string(version));
  const std::int64_t end = std::min<std::int64_t>(kHeaderSize + header.tagSize(), available);

  // Before 2.4 unsynchronisation covers the whole tag: it is undone in memory first.
  if (version <= 3 && header.unsynchronisation()) {
    TagLib::ByteVector body;
    if (!source.Read(kHeaderSize, static_cast<unsigned int>(end - kHeaderSize), body)) {
      return collector.Finish();
    }
    const TagLib::ByteVector plain = TagLib::ID3v2::SynchData::decode(body);
    MemorySource decoded(std::string_view(plain.data(), plain.size()));
    WalkFrames(decoded, header, FirstFrame(decoded, header, 0), plain.size(), collector);
    return collector.Finish();
  }
  WalkFrames(source, header, FirstFrame(source, header, kHeaderSize), end, collector);
  return collector.Finish();
}

}  // namespace

std::optional<TextFields> ReadFile(const std::string& path, std::int64_t tagLength) {
  if (tagLength < kHeaderSize) return std::nullopt;
  int error = 0;
  const auto file = mpeg::platform::Files().Open(path, false, error);
  if (!file) return std::nullopt;
  FileSource source(*file, tagLength);
  return ReadTag(source, tagLength);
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
