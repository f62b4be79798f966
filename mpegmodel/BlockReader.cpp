#include "BlockReader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "BigEndian.h"

namespace mpeg::detail {

namespace {

constexpr std::size_t kLargestBlock = 1 << 20;
// Kept from the previous block: a rejected candidate's search resumes at its second byte.
constexpr std::int64_t kKeptBehind = 3;

// The system's error of the call that just failed; EIO for a short read, which sets none.
[[noreturn]] void FailedCall() {
  throw ReadFailure{errno != 0 ? errno : EIO};
}

}  // namespace

void BlockReader::Load(std::int64_t position) {
  if (position < 0 || position >= size_) throw ReadFailure{};
  // Blocks grow while the search reads on; after a jump (over an ID3v2 tag) they start small.
  if (position != end_) nextBlockSize_ = kFirstBlockSize;
  const std::int64_t start = std::max<std::int64_t>(0, position - kKeptBehind);
  const auto want = static_cast<std::size_t>(
      std::min<std::int64_t>(static_cast<std::int64_t>(nextBlockSize_), size_ - start));
  if (want > capacity_) {
    block_ = std::make_unique_for_overwrite<std::uint8_t[]>(want);
    capacity_ = want;
  }
  data_ = block_.get();
  start_ = end_ = 0;
  errno = 0;
  if (!file_.Seek(start)) FailedCall();
  const std::int64_t got = file_.Read(block_.get(), static_cast<std::int64_t>(want));
  if (got < 0) FailedCall();
  start_ = start;
  end_ = start + got;
  nextBlockSize_ = std::min(nextBlockSize_ * 4, kLargestBlock);
  if (position >= end_) FailedCall();  // the file is shorter than it was
}

void BlockReader::ReadAt(std::int64_t position, std::uint8_t* out, std::size_t count) {
  const auto length = static_cast<std::int64_t>(count);
  if (position >= start_ && position + length <= end_) {
    std::memcpy(out, data_ + (position - start_), count);
    return;
  }
  if (position < 0 || position + length > size_) throw ReadFailure{};
  errno = 0;
  if (!file_.Seek(position) || file_.Read(out, length) != length) FailedCall();
}

bool BlockReader::TryWordAt(std::int64_t position, std::uint32_t& word) {
  std::uint8_t bytes[4];
  if (position < 0 || position + 4 > size_) return false;
  ReadAt(position, bytes, 4);
  word = BigEndian32(bytes);
  return true;
}

}  // namespace mpeg::detail
