#pragma once

#include <optional>
#include <string>

namespace cmds {

// One line of /proc/self/mountinfo: where a file system is mounted, its type as the kernel
// names it ("vfat", "fuse.fusefat", "fuseblk"...) and what it was mounted from.
struct Mount {
  std::string point;
  std::string type;
  std::string source;
};

// The mount that holds `path` (an absolute path with symbolic links resolved), from the text
// of a mountinfo file: the deepest mount point above it, the last mounted when several share it.
std::optional<Mount> MountHolding(const std::string& path, const std::string& mountInfo);

enum class VolumeKind {
  kOther,
  kFat,
  kExfat,
  kNtfs,
  kUnknownFuseBlock,  // a FUSE block device whose file system could not be read
};

// What a mount is: from its type; a FUSE mount that only says "fuseblk" (exfat-fuse, ntfs-3g)
// is told by the boot sector of its device.
VolumeKind KindOf(const Mount& mount);

// The kind of the volume that holds `folder`, read from /proc/self/mountinfo (statfs says only
// "FUSE" for a FUSE mount); kOther when it cannot be told.
VolumeKind VolumeKindOf(const std::string& folder);

// FAT, exFAT and NTFS refuse some characters in names and ignore letter case.
bool WantsPortableNames(VolumeKind kind);
// FAT and exFAT list a folder's entries in the order they were made, as many players play them.
bool KeepsEntryOrder(VolumeKind kind);
// The kind's name, for messages.
std::string KindName(VolumeKind kind);

}  // namespace cmds
