/*
 * Makes the input files of the model benchmarks: a corpus varied from real fixtures, and synthetic
 * streams that are hard to search. MakeCorpus loads the fixtures once, then writes each output as
 * a plain copy, a copy with its ID3v1 tag toggled, or a copy behind an ID3v2 tag. The noise comes
 * from a seeded generator and is then edited until no header in it is confirmed by a following
 * one; BehindId3v2 uses it as filler. ReadFile and WriteFile throw on failure, so a benchmark does
 * not start on missing data.
 */
#include "Corpus.h"

#include <cstring>
#include <fstream>
#include <stdexcept>

#include "mpegmodel/FrameHeader.h"

namespace benchmodel {

namespace fs = std::filesystem;

Bytes ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

namespace {

bool EndsWithTag(const Bytes& file) {
  // The size must exceed 128, so a file that is nothing but a tag does not count as tagged.
  return file.size() > 128 && std::memcmp(file.data() + file.size() - 128, "TAG", 3) == 0;
}

Bytes WithTagToggled(Bytes file) {
  if (EndsWithTag(file)) {
    file.resize(file.size() - 128);
    return file;
  }
  Bytes tag(128, 0);
  const char fields[] = "TAGBench Title";
  // Copies 14 bytes and leaves out the terminator: the marker fills bytes 0 to 2 and the title
  // starts at byte 3.
  std::memcpy(tag.data(), fields, sizeof fields - 1);
  // The year follows the marker and three text fields of 30 bytes: 3 + 3 * 30 = 93.
  std::memcpy(tag.data() + 93, "2024", 4);
  // Byte 125 stays zero, which is what marks byte 126 as a track number in ID3v1.1. Byte 127 is
  // the genre.
  tag[126] = 1;
  tag[127] = 12;
  file.insert(file.end(), tag.begin(), tag.end());
  return file;
}

// A state of zero would stay zero for ever, so the seed must not be zero.
std::uint32_t Next(std::uint32_t& state) {  // xorshift32
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return state;
}

}  // namespace

std::vector<std::string> MakeCorpus(const fs::path& fixtures, const fs::path& folder, int count) {
  std::vector<Bytes> sources;
  // The iteration order is unspecified, so which fixture ends up under which number can differ
  // between machines.
  for (const auto& entry : fs::directory_iterator(fixtures)) {
    const auto ext = entry.path().extension();
    if (ext == ".mp3" || ext == ".mp2") sources.push_back(ReadFile(entry.path()));
  }
  if (sources.empty()) throw std::runtime_error("no fixtures in " + fixtures.string());

  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) {
    const Bytes& source = sources[static_cast<std::size_t>(i) % sources.size()];
    // Changes after each full round of the sources. With 5 sources, files 0 to 4 are plain copies,
    // 5 to 9 have the tag toggled, 10 to 14 sit behind an ID3v2 tag, and 15 is plain again.
    const int variant = (i / static_cast<int>(sources.size())) % 3;
    Bytes file = variant == 0   ? source
                 : variant == 1 ? WithTagToggled(source)
                                : BehindId3v2(source, 4096);
    const fs::path name = folder / ("file" + std::to_string(i) + ".mp3");
    WriteFile(name, file);
    names.push_back(name.string());
  }
  return names;
}

Bytes NoiseWithoutFrames(std::size_t size, std::uint32_t seed) {
  Bytes bytes(size);
  std::uint32_t state = seed;
  for (auto& b : bytes) b = static_cast<std::uint8_t>(Next(state) >> 24);

  // Break every header that the header after it would confirm, using the model's own decoder
  // only to prepare the data.
  mpeg::TAudioData data;
  data.Length = static_cast<std::int32_t>(size);
  data.FileDate = 1;
  const auto word = [&bytes](std::size_t at) {
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
           std::uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
  };
  // Clearing a byte can complete another header in rare cases, hence the passes.
  for (bool changed = true; changed;) {
    changed = false;
    for (std::size_t at = 0; at + 4 <= size; ++at) {
      // The byte test comes first because it rules out nearly all positions of the noise without a
      // decode.
      if (bytes[at] != 0xFF || !mpeg::DecodeFrameHeader(word(at), data)) continue;
      // Must be taken before the second decode, which writes to the same data.
      const std::size_t next = at + data.FrameLength;
      if (next + 4 <= size && mpeg::DecodeFrameHeader(word(next), data)) {
        // Without its first sync byte the confirming header is gone. Bytes are only ever cleared
        // here, so the passes come to an end.
        bytes[next] = 0;
        changed = true;
      }
    }
  }
  return bytes;
}

Bytes RepeatedHeader(std::size_t size) {
  Bytes bytes(size);
  const std::uint8_t header[4] = {0xFF, 0xFB, 0x90, 0x00};
  for (std::size_t at = 0; at < size; ++at) bytes[at] = header[at % 4];
  return bytes;
}

Bytes BehindId3v2(const Bytes& audio, std::size_t body) {
  const Bytes noise = NoiseWithoutFrames(body, 0x1D3u);
  Bytes frame = {'P', 'R', 'I', 'V'};
  // ID3v2.3 stores a frame's size as a plain big-endian number of 32 bits: 4096 becomes 00 00 10
  // 00.
  for (int shift = 24; shift >= 0; shift -= 8) frame.push_back((body >> shift) & 0xFF);
  frame.insert(frame.end(), {0, 0});
  frame.insert(frame.end(), noise.begin(), noise.end());

  const std::size_t size = frame.size();
  Bytes tag = {'I', 'D', '3', 3, 0, 0};
  // The tag's size, unlike the frame's, has 7 bits per byte and leaves out the tag's own 10-byte
  // header. A body of 4096 gives a frame of 4106 = 32 * 128 + 10, written as 00 00 20 0A.
  for (int shift = 21; shift >= 0; shift -= 7) tag.push_back((size >> shift) & 0x7F);
  tag.insert(tag.end(), frame.begin(), frame.end());
  tag.insert(tag.end(), audio.begin(), audio.end());
  return tag;
}

}  // namespace benchmodel
