/*
 * Sits between the code under test and the real file system and makes chosen paths fail. The
 * constructor installs the object, Break records faults per path, and OpenWith turns them into a
 * failed open or a FaultyFile that fails later. Files carry their own copy of the faults but add
 * to a shared byte count, so they must not outlive the file system.
 */
#include "FaultyFileSystem.h"

#include <algorithm>
#include <cerrno>

namespace testsupport {

namespace {

class FaultyFile : public mpeg::platform::File {
 public:
  FaultyFile(std::unique_ptr<mpeg::platform::File> real, const FaultyFileSystem::Faults& faults,
             std::int64_t& bytesRead)
      : real_(std::move(real)), faults_(faults), bytesRead_(bytesRead) {}

  std::int64_t Size() override { return Fails(faults_.sizeError) ? -1 : real_->Size(); }
  bool Seek(std::int64_t position) override {
    return !Fails(faults_.seekError) && real_->Seek(position);
  }
  std::int64_t Read(void* buffer, std::int64_t count) override {
    if (Fails(faults_.readError)) return -1;
    const std::int64_t done = real_->Read(buffer, count);
    if (done > 0) bytesRead_ += done;
    return done;
  }
  std::int64_t Write(const void* buffer, std::int64_t count) override {
    if (faults_.writeLimit < 0) return real_->Write(buffer, count);
    // Writes what still fits, then fails as a full disk does.
    const std::int64_t room = std::max<std::int64_t>(0, faults_.writeLimit - written_);
    // With a limit of 10, a first write of 6 passes; a second has room for 4, so 4 bytes land in
    // the file and the call still returns -1. The count runs per open file, not per path.
    const std::int64_t done = real_->Write(buffer, std::min(room, count));
    if (done < 0) return -1;
    written_ += done;
    if (done < count) {
      errno = ENOSPC;
      return -1;
    }
    return done;
  }
  bool Truncate(std::int64_t length) override {
    return !Fails(faults_.truncateError) && real_->Truncate(length);
  }
  std::int32_t DosDate() override { return real_->DosDate(); }
  std::int64_t ModifiedSeconds() override { return real_->ModifiedSeconds(); }
  bool Close() override {
    // The real file is closed even when the fault fires, and before Fails sets errno, so the close
    // cannot overwrite it.
    const bool closed = real_->Close();
    return !Fails(faults_.closeError) && closed;
  }

 private:
  static bool Fails(int error) {
    if (error == 0) return false;
    errno = error;
    return true;
  }

  std::unique_ptr<mpeg::platform::File> real_;
  FaultyFileSystem::Faults faults_;
  std::int64_t& bytesRead_;
  std::int64_t written_ = 0;
};

}  // namespace

// real_ is bound before this object is installed; the other way round, Files() could return this
// object and calls would loop.
FaultyFileSystem::FaultyFileSystem() : real_(mpeg::platform::Files()) {
  mpeg::platform::SetFileSystem(this);
}

FaultyFileSystem::~FaultyFileSystem() {
  mpeg::platform::SetFileSystem(nullptr);
}

bool FaultyFileSystem::Exists(const std::string& path) {
  return real_.Exists(path);
}

std::unique_ptr<mpeg::platform::File> FaultyFileSystem::Open(const std::string& path, bool writable,
                                                             int& error) {
  return OpenWith(path, writable, true, error);
}

std::unique_ptr<mpeg::platform::File> FaultyFileSystem::OpenWriterWithoutWaiting(
    const std::string& path, int& error) {
  return OpenWith(path, true, false, error);
}

std::unique_ptr<mpeg::platform::File> FaultyFileSystem::OpenWith(const std::string& path,
                                                                 bool writable, bool wait,
                                                                 int& error) {
  ++openCount_;
  const auto found = faults_.find(path);
  // Faults meant for writing leave the analysis's read-only opens alone.
  const bool broken = found != faults_.end() && (writable || !found->second.onlyWhenWritable);
  // A path without faults still gets a wrapper, with every fault off, so its reads are counted.
  const Faults faults = broken ? found->second : Faults{};
  // Returns before the real open, so the real file is not touched.
  if (faults.openError != 0) {
    error = faults.openError;
    return nullptr;
  }
  auto file =
      wait ? real_.Open(path, writable, error) : real_.OpenWriterWithoutWaiting(path, error);
  if (!file) return nullptr;
  return std::make_unique<FaultyFile>(std::move(file), faults, bytesRead_);
}

int FaultyFileSystem::RenameNoReplace(const std::string& from, const std::string& to) {
  return real_.RenameNoReplace(from, to);
}

}  // namespace testsupport
