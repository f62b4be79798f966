#include "ModelTestSupport.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace modeltest {

std::string BigEndian32(std::uint32_t value) {
  return {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
          static_cast<char>(value >> 8), static_cast<char>(value)};
}

std::string HeaderBytes(std::uint32_t header) {
  return BigEndian32(header);
}

std::string Frames(std::uint32_t header, int length, int count) {
  std::string frame(static_cast<std::size_t>(length), '\0');
  frame.replace(0, 4, HeaderBytes(header));
  std::string bytes;
  for (int i = 0; i < count; ++i) bytes += frame;
  return bytes;
}

void Put(std::string& bytes, std::size_t position, const std::string& part) {
  if (bytes.size() < position + part.size()) bytes.resize(position + part.size(), '\0');
  bytes.replace(position, part.size(), part);
}

std::string TagBytes(const std::string& title, const std::string& artist, const std::string& album,
                     const std::string& year, const std::string& comment, std::uint8_t track,
                     std::uint8_t genre) {
  std::string tag(128, '\0');
  Put(tag, 0, "TAG");
  Put(tag, 3, title.substr(0, 30));
  Put(tag, 33, artist.substr(0, 30));
  Put(tag, 63, album.substr(0, 30));
  Put(tag, 93, year.substr(0, 4));
  Put(tag, 97, comment.substr(0, 30));
  tag[126] = static_cast<char>(track);
  tag[127] = static_cast<char>(genre);
  return tag;
}

ScopedPumpHook::ScopedPumpHook(std::function<void()> hook) {
  mpeg::platform::SetPumpHook(std::move(hook));
}
ScopedPumpHook::~ScopedPumpHook() {
  mpeg::platform::SetPumpHook(nullptr);
}

ScopedErrorBox::ScopedErrorBox(mpeg::platform::ErrorBoxHook hook) {
  mpeg::platform::SetErrorBoxHook(std::move(hook));
}
ScopedErrorBox::~ScopedErrorBox() {
  mpeg::platform::SetErrorBoxHook(nullptr);
}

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
  bool Close() override {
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
  ++openCount_;
  const auto found = faults_.find(path);
  // Faults meant for writing leave the analysis's read-only opens alone.
  const bool broken = found != faults_.end() && (writable || !found->second.onlyWhenWritable);
  const Faults faults = broken ? found->second : Faults{};
  if (faults.openError != 0) {
    error = faults.openError;
    return nullptr;
  }
  auto file = real_.Open(path, writable, error);
  if (!file) return nullptr;
  return std::make_unique<FaultyFile>(std::move(file), faults, bytesRead_);
}

int FaultyFileSystem::RenameNoReplace(const std::string& from, const std::string& to) {
  return real_.RenameNoReplace(from, to);
}

mpeg::TMPEGAudio QuietRecord() {
  mpeg::TMPEGAudio audio;
  audio.OnOpenError = nullptr;
  return audio;
}

}  // namespace modeltest
