/*
 * Wraps each file that the real file system opens in a CountingFile, which forwards all calls and
 * adds its seeks, reads and bytes to the totals of the CountingFileSystem that opened it. The
 * totals therefore run across files.
 */
#include "CountingFileSystem.h"

namespace benchmodel {

namespace {

class CountingFile : public mpeg::platform::File {
 public:
  // Owns the real file but only refers to the counts, so the CountingFileSystem must outlive the
  // files it opened.
  CountingFile(std::unique_ptr<mpeg::platform::File> real, CountingFileSystem& counts)
      : real_(std::move(real)), counts_(counts) {}

  std::int64_t Size() override { return real_->Size(); }
  bool Seek(std::int64_t position) override {
    ++counts_.seeks;
    return real_->Seek(position);
  }
  std::int64_t Read(void* buffer, std::int64_t count) override {
    const std::int64_t n = real_->Read(buffer, count);
    // A read at the end of the file or a failed one still counts as a read; only a positive result
    // adds bytes.
    ++counts_.reads;
    if (n > 0) counts_.bytesRead += n;
    return n;
  }
  std::int64_t Write(const void* buffer, std::int64_t count) override {
    return real_->Write(buffer, count);
  }
  bool Truncate(std::int64_t length) override { return real_->Truncate(length); }
  std::int32_t DosDate() override { return real_->DosDate(); }
  std::int64_t ModifiedSeconds() override { return real_->ModifiedSeconds(); }
  bool Close() override { return real_->Close(); }

 private:
  std::unique_ptr<mpeg::platform::File> real_;
  CountingFileSystem& counts_;
};

}  // namespace

std::unique_ptr<mpeg::platform::File> CountingFileSystem::Open(const std::string& path,
                                                               bool writable, int& error) {
  // Counted before the attempt, so failed opens are included.
  ++opens;
  auto file = real_.Open(path, writable, error);
  if (!file) return nullptr;
  return std::make_unique<CountingFile>(std::move(file), *this);
}

}  // namespace benchmodel
