/*
 * Stands between the model and the real file system so that chosen files fail when written.
 * Construction installs the object and destruction removes it; in between, calls are forwarded to
 * the real one. A file marked by Break is refused on opening for writing, or opened and wrapped so
 * that its writes fail, while reading it still works.
 */
#include "FaultyFileSystem.h"

#include <cerrno>

namespace testfiles {

namespace {

class FailingWrites : public mpeg::platform::File {
 public:
  explicit FailingWrites(std::unique_ptr<mpeg::platform::File> file) : file_(std::move(file)) {}
  std::int64_t Size() override { return file_->Size(); }
  bool Seek(std::int64_t position) override { return file_->Seek(position); }
  std::int64_t Read(void* buffer, std::int64_t count) override {
    return file_->Read(buffer, count);
  }
  // Nothing reaches the wrapped file, so its content stays as it was.
  std::int64_t Write(const void*, std::int64_t) override {
    errno = ENOSPC;
    return -1;
  }
  bool Truncate(std::int64_t length) override { return file_->Truncate(length); }
  std::int32_t DosDate() override { return file_->DosDate(); }
  bool Close() override { return file_->Close(); }

 private:
  std::unique_ptr<mpeg::platform::File> file_;
};

}  // namespace

FaultyFileSystem::FaultyFileSystem() {
  // Reset first, so that Files() returns the real file system and not another one still installed.
  mpeg::platform::SetFileSystem(nullptr);
  real_ = &mpeg::platform::Files();
  mpeg::platform::SetFileSystem(this);
}

FaultyFileSystem::~FaultyFileSystem() {
  // The model must not keep a pointer to an object that is gone.
  mpeg::platform::SetFileSystem(nullptr);
}

bool FaultyFileSystem::Exists(const std::string& path) {
  return real_->Exists(path);
}

std::unique_ptr<mpeg::platform::File> FaultyFileSystem::Open(const std::string& path, bool writable,
                                                             int& error) {
  const auto fault = faults_.find(path);
  if (!writable || fault == faults_.end()) return real_->Open(path, writable, error);
  if (fault->second == Fault::kCannotOpenForWriting) {
    error = EACCES;
    return nullptr;
  }
  auto file = real_->Open(path, writable, error);
  if (!file) return nullptr;
  return std::make_unique<FailingWrites>(std::move(file));
}

int FaultyFileSystem::RenameNoReplace(const std::string& from, const std::string& to) {
  return real_->RenameNoReplace(from, to);
}

}  // namespace testfiles
