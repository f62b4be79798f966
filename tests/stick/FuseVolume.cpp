/*
 * Makes a small file system image in a scratch folder, mounts it through FUSE and later lists its
 * directory entries in their stored order. The constructor checks the device and tools, formats
 * the image, attaches a loop device for exFAT and mounts; a failed check or a refused mount leaves
 * a reason instead of a mounted volume. Callers write through the mount, then call Unmount, then
 * EntryOrder, because the listing reads the image behind the file system's back. All outside work
 * goes through Shell.
 */
#include "FuseVolume.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace sticktest {

namespace {

bool HasTool(const std::string& tool) {
  return Shell("PATH=\"$PATH:/usr/sbin:/sbin\" command -v " + tool + " >/dev/null 2>&1") == 0;
}

// The fifth field of a mountinfo line is the mount point. The kernel writes a space in it as an
// octal escape, so the path passed in must hold none.
bool IsMountPoint(const std::string& path) {
  std::ifstream in("/proc/self/mountinfo");
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::string id, parent, device, root, point;
    fields >> id >> parent >> device >> root >> point;
    if (point == path) return true;
  }
  return false;
}

}  // namespace

// Gives -1 when the shell cannot be started or ends by a signal. Only stdout is collected, and it
// is read to its end before pclose, so a command with much output does not block on a full pipe.
int Shell(const std::string& command, std::string* out) {
  FILE* pipe = ::popen(("PATH=\"$PATH:/usr/sbin:/sbin\"; " + command).c_str(), "r");
  if (pipe == nullptr) return -1;
  char buffer[4096];
  std::string text;
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
    text.append(buffer, got);
  }
  const int status = ::pclose(pipe);
  if (out != nullptr) *out = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

FuseVolume::FuseVolume(Format format)
    : image_(dir_.File("stick.img")), mountPoint_(dir_.File("mnt")) {
  if (::access("/dev/fuse", R_OK | W_OK) != 0) {
    why_ = "/dev/fuse is missing or not usable here";
    return;
  }
  const bool exfat = format == Format::kExfat;
  // The names match the commands run below; a tool used there belongs in this list too, so that
  // its absence skips a test with a reason.
  for (const char* tool :
       exfat ? std::vector<const char*>{"mkfs.exfat", "mount.exfat-fuse", "losetup", "fusermount",
                                        "fatsort"}
             : std::vector<const char*>{"mkfs.fat", "fusefat", "fusermount", "fatsort"}) {
    if (!HasTool(tool)) {
      why_ = std::string(tool) + " is not installed (scripts/deps.sh test)";
      return;
    }
  }
  Shell("mkdir -p '" + mountPoint_ + "'");
  std::string out;
  switch (format) {
    // The size is in blocks of 1024 bytes. FAT32 needs at least 65525 clusters: 40000 blocks hold
    // 80000 sectors of 512 bytes, 20000 blocks only 40000, hence the larger image.
    case Format::kFat16:
      Shell("mkfs.fat -C -F 16 '" + image_ + "' 20000 >/dev/null 2>&1");
      break;
    case Format::kFat32:
      Shell("mkfs.fat -C -F 32 '" + image_ + "' 40000 >/dev/null 2>&1");
      break;
    case Format::kExfat:
      Shell("truncate -s 20M '" + image_ + "' && mkfs.exfat '" + image_ + "' >/dev/null 2>&1");
      // exfat-fuse mounts block devices only.
      if (Shell("losetup -f --show '" + image_ + "' 2>/dev/null", &out) != 0 || out.empty()) {
        why_ = "no loop device for the exFAT image (exfat-fuse needs a block device)";
        return;
      }
      // The tool prints the device name and a newline. The name is kept because mounting, listing
      // and the final detach need it.
      loopDevice_ = out.substr(0, out.find('\n'));
      break;
  }
  const std::string mount = exfat ? "mount.exfat-fuse '" + loopDevice_ + "' '" + mountPoint_ + "'"
                                  : "fusefat -o rw+ '" + image_ + "' '" + mountPoint_ + "'";
  Shell(mount + " >/dev/null 2>&1");
  // The mount table decides, not the exit status of the mount command.
  mounted_ = IsMountPoint(mountPoint_);
  if (!mounted_) why_ = "the FUSE mount was refused (" + mount + ")";
}

bool FuseVolume::Unmount() {
  // A busy volume is tried again every 100 ms, up to 50 times. Once unmounted, a further call
  // skips this loop, so the destructor may follow an explicit call.
  for (int attempt = 0; mounted_ && attempt < 50; ++attempt) {
    if (Shell("fusermount -u '" + mountPoint_ + "' 2>/dev/null") == 0) mounted_ = false;
    if (mounted_) ::usleep(100000);
  }
  // The daemon writes its last changes as it ends: wait until it has let the image go.
  for (int attempt = 0; attempt < 50 && IsMountPoint(mountPoint_); ++attempt) ::usleep(100000);
  ::usleep(200000);
  return !mounted_;
}

FuseVolume::~FuseVolume() {
  Unmount();
  // Detached only after unmounting, and before the scratch folder with the image behind it is
  // removed.
  if (!loopDevice_.empty()) Shell("losetup -d '" + loopDevice_ + "' 2>/dev/null");
}

std::map<std::string, std::vector<std::string>> FuseVolume::EntryOrder() {
  std::string out;
  Shell("LC_ALL=C.UTF-8 fatsort -l '" + (loopDevice_.empty() ? image_ : loopDevice_) +
            "' 2>/dev/null",
        &out);
  std::map<std::string, std::vector<std::string>> folders;
  std::vector<std::string>* current = nullptr;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    // A line such as "/Album/" opens a folder, the lines after it are its entries, and an empty
    // line closes it. Text outside a folder is ignored. The pointer stays valid as folders are
    // added, since a map does not move its elements.
    if (line.empty()) {
      current = nullptr;
    } else if (line.front() == '/' && line.back() == '/') {
      current = &folders[line];
    } else if (current != nullptr) {
      current->push_back(line);
    }
  }
  return folders;
}

}  // namespace sticktest
