#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "MPEGAudio.h"
#include "platform/Platform.h"

namespace mpeg::detail {

// Thrown when a read, a move or a size query fails, or a read comes back short (`error` the
// error number, EIO for a short read), or when the bytes wanted lie past the end of the file
// (`error` 0, `fault` what that means where it happened).
struct ReadFailure {
  int error = 0;
  AnalysisFault fault = AnalysisFault::kNoFrame;
};

// Reads the first `size` bytes of an open file for the frame search: sequential bytes come from
// a block that starts at 4 KiB and grows as the search moves on, so that a typical file costs a
// few KiB; scattered reads outside the block go to the file directly.
class BlockReader {
 public:
  BlockReader(platform::File& file, std::int64_t size) : file_(file), size_(size) {}
  // Over the whole file already in memory (`size` bytes at `whole`): nothing more is read.
  BlockReader(platform::File& file, std::int64_t size, const std::uint8_t* whole)
      : file_(file), size_(size), data_(whole), end_(size) {}

  std::uint8_t ByteAt(std::int64_t position) {
    if (position < start_ || position >= end_) Load(position);
    return data_[static_cast<std::size_t>(position - start_)];
  }

  // The bytes already in memory: from Start() up to End(), at Data().
  std::int64_t Start() const { return start_; }
  std::int64_t End() const { return end_; }
  const std::uint8_t* Data() const { return data_; }

  // Exactly `count` bytes at `position`, or ReadFailure.
  void ReadAt(std::int64_t position, std::uint8_t* out, std::size_t count);

  // Four bytes, the first most significant; false when they are not all in the file. A failed
  // read throws.
  bool TryWordAt(std::int64_t position, std::uint32_t& word);

 private:
  static constexpr std::size_t kFirstBlockSize = 4096;

  void Load(std::int64_t position);

  platform::File& file_;
  std::int64_t size_;
  // Left uninitialised: only the bytes a read brought are ever looked at.
  std::unique_ptr<std::uint8_t[]> block_;
  std::size_t capacity_ = 0;
  const std::uint8_t* data_ = nullptr;  // the block, or the whole file given
  std::int64_t start_ = 0;
  std::int64_t end_ = 0;
  std::size_t nextBlockSize_ = kFirstBlockSize;
};

}  // namespace mpeg::detail
