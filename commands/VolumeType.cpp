/*
 * Finds what kind of file system holds a folder and answers what follows from it for file names
 * and entry order. VolumeKindOf resolves the folder, reads the mount table and hands its text to
 * MountHolding; KindOf then turns the mount found into a VolumeKind, going to the device's boot
 * sector only when the type alone cannot tell. Nothing is cached, so a volume mounted since the
 * last call is seen. A system call that fails ends in kOther or kUnknownFuseBlock.
 */
#include "commands/VolumeType.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string_view>
#include <vector>

namespace cmds {

namespace {

// mountinfo writes a space, tab, newline and backslash of a path as \040, \011, \012 and \134.
std::string Unescaped(const std::string& field) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    // A backslash without three octal digits after it is copied as it stands. "My\040Disk" gives
    // octal 040, which is 32, a space, and the step of 3 skips the digits.
    if (field[i] == '\\' && i + 3 < field.size()) {
      const std::string digits = field.substr(i + 1, 3);
      if (digits.find_first_not_of("01234567") == std::string::npos) {
        out += static_cast<char>(std::strtol(digits.c_str(), nullptr, 8));
        i += 3;
        continue;
      }
    }
    out += field[i];
  }
  return out;
}

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream words(line);
  for (std::string word; words >> word;) fields.push_back(word);
  return fields;
}

bool IsUnder(const std::string& path, const std::string& point) {
  // The root needs its own case: the test below would want a slash right after "/" and refuse
  // "/home".
  if (point == "/") return !path.empty() && path[0] == '/';
  // The point must end where a path component ends: "/media/usb" holds "/media/usb/a" but not
  // "/media/usb2".
  return path.compare(0, point.size(), point) == 0 &&
         (path.size() == point.size() || path[point.size()] == '/');
}

struct KnownType {
  std::string_view type;
  VolumeKind kind;
};
// Types are matched whole. For "fuseblk" the kind is no final answer but the mark that sends
// KindOf to the boot sector.
constexpr std::array<KnownType, 12> kKnownTypes{{
    {"vfat", VolumeKind::kFat},
    {"msdos", VolumeKind::kFat},
    {"fat", VolumeKind::kFat},
    {"fuse.fusefat", VolumeKind::kFat},
    {"exfat", VolumeKind::kExfat},
    {"fuse.exfat", VolumeKind::kExfat},
    {"fuse.exfat-fuse", VolumeKind::kExfat},
    {"ntfs", VolumeKind::kNtfs},
    {"ntfs3", VolumeKind::kNtfs},
    {"fuse.ntfs-3g", VolumeKind::kNtfs},
    {"fuse.ntfs", VolumeKind::kNtfs},
    {"fuseblk", VolumeKind::kUnknownFuseBlock},
}};

// The file system named by a boot sector: exFAT and NTFS at byte 3, FAT in its BPB.
VolumeKind KindOfBootSector(const std::string& device) {
  const int fd = ::open(device.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return VolumeKind::kUnknownFuseBlock;
  std::array<char, 512> sector{};
  const ssize_t got = ::pread(fd, sector.data(), sector.size(), 0);
  ::close(fd);
  if (got != static_cast<ssize_t>(sector.size())) return VolumeKind::kUnknownFuseBlock;
  const std::string_view bytes(sector.data(), sector.size());
  if (bytes.substr(3, 8) == "EXFAT   ") return VolumeKind::kExfat;
  if (bytes.substr(3, 8) == "NTFS    ") return VolumeKind::kNtfs;
  if (bytes.substr(54, 3) == "FAT" || bytes.substr(82, 5) == "FAT32") return VolumeKind::kFat;
  return VolumeKind::kUnknownFuseBlock;
}

}  // namespace

std::optional<Mount> MountHolding(const std::string& path, const std::string& mountInfo) {
  std::optional<Mount> best;
  std::istringstream lines(mountInfo);
  for (std::string line; std::getline(lines, line);) {
    // ID PARENT MAJOR:MINOR ROOT POINT OPTIONS [OPTIONAL...] - TYPE SOURCE SUPER-OPTIONS
    const std::vector<std::string> fields = Fields(line);
    if (fields.size() < 7) continue;
    // The optional fields vary in number, so the type is found from the dash. In "36 35 8:1 / /mnt
    // rw shared:1 - vfat /dev/sda1 rw" the dash is field 7, the type 8 and the source 9.
    std::size_t dash = 6;
    while (dash < fields.size() && fields[dash] != "-") ++dash;
    if (dash + 2 >= fields.size()) continue;
    Mount mount{Unescaped(fields[4]), fields[dash + 1], Unescaped(fields[dash + 2])};
    if (!IsUnder(path, mount.point)) continue;
    // Every candidate is a prefix of the same path, so the longest is the deepest; on a tie the
    // later line wins, as it covers the earlier mount.
    if (!best || mount.point.size() >= best->point.size()) best = std::move(mount);
  }
  return best;
}

VolumeKind KindOf(const Mount& mount) {
  for (const KnownType& known : kKnownTypes) {
    if (mount.type != known.type) continue;
    return known.kind == VolumeKind::kUnknownFuseBlock ? KindOfBootSector(mount.source)
                                                       : known.kind;
  }
  return VolumeKind::kOther;
}

VolumeKind VolumeKindOf(const std::string& folder) {
  // realpath allocates its result with malloc, hence std::free as the deleter.
  const std::unique_ptr<char, decltype(&std::free)> real(::realpath(folder.c_str(), nullptr),
                                                         &std::free);
  if (!real) return VolumeKind::kOther;
  std::ifstream in("/proc/self/mountinfo");
  std::ostringstream text;
  text << in.rdbuf();
  const std::optional<Mount> mount = MountHolding(real.get(), text.str());
  return mount ? KindOf(*mount) : VolumeKind::kOther;
}

bool WantsPortableNames(VolumeKind kind) {
  // An unreadable FUSE block device counts as needing portable names, the cautious answer, whereas
  // KeepsEntryOrder does not claim an order for it.
  return kind != VolumeKind::kOther;
}

bool KeepsEntryOrder(VolumeKind kind) {
  return kind == VolumeKind::kFat || kind == VolumeKind::kExfat;
}

std::string KindName(VolumeKind kind) {
  switch (kind) {
    case VolumeKind::kFat:
      return "FAT";
    case VolumeKind::kExfat:
      return "exFAT";
    case VolumeKind::kNtfs:
      return "NTFS";
    case VolumeKind::kUnknownFuseBlock:
      return "a FUSE file system whose kind cannot be read";
    case VolumeKind::kOther:
      break;
  }
  return "a file system that is neither FAT nor exFAT";
}

}  // namespace cmds
