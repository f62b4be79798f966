/*
 * Finds which mount holds a path and what kind of file system it is, from text in the format of
 * Linux's mountinfo and, for FUSE block devices, from marks in the boot sector. MountHolding
 * yields a mount point, type and device, and KindOf sorts these into the kinds that the naming and
 * entry-order rules depend on. Sample text and scratch files stand in for real mounts.
 */
#include <gtest/gtest.h>

#include "ScratchFiles.h"
#include "commands/VolumeType.h"

namespace {

// The type follows the lone dash, not a fixed column: the vfat line has an extra "shared:5" before
// it. A space in a mount point is written as \040 and must be decoded before it is compared with a
// path.
const char* const kMountInfo =
    "28 1 254:0 / / rw,relatime - ext4 /dev/vda rw\n"
    "40 28 0:41 / /media/stick rw,nosuid shared:5 - vfat /dev/sdb1 rw,fmask=0022\n"
    "41 40 0:42 / /media/stick/inner rw - tmpfs tmpfs rw\n"
    "46 28 0:43 / /mnt/my\\040stick rw,nosuid,nodev - fuse.fusefat fusefat rw,user_id=0\n"
    "47 28 0:44 / /mnt/ex rw - fuse.exfat /dev/sdc1 rw\n"
    "48 28 0:45 / /mnt/ex rw - ntfs3 /dev/sdd1 rw\n";

TEST(VolumeTypeTest, TheDeepestAndLastMountHoldsAPath) {
  const struct {
    const char* path;
    const char* point;
    const char* type;
  } cases[] = {
      {"/home/user/music", "/", "ext4"},
      {"/media/stick", "/media/stick", "vfat"},
      {"/media/stick/Album", "/media/stick", "vfat"},
      {"/media/stick/inner/x", "/media/stick/inner", "tmpfs"},
      {"/media/stickier", "/", "ext4"},  // a longer name is no folder below
      {"/mnt/my stick/A", "/mnt/my stick", "fuse.fusefat"},
      {"/mnt/ex/A", "/mnt/ex", "ntfs3"},  // mounted over the other
  };
  for (const auto& c : cases) {
    const auto mount = cmds::MountHolding(c.path, kMountInfo);
    // Ends the test here if no mount was found, since the next lines dereference it.
    ASSERT_TRUE(mount) << c.path;
    EXPECT_EQ(mount->point, c.point) << c.path;
    EXPECT_EQ(mount->type, c.type) << c.path;
  }
  EXPECT_FALSE(cmds::MountHolding("/x", "garbage line\n"));
}

TEST(VolumeTypeTest, KindsFromTypesAndFromTheBootSectorOfFuseBlockDevices) {
  const struct {
    const char* type;
    cmds::VolumeKind kind;
  } cases[] = {
      {"vfat", cmds::VolumeKind::kFat},
      {"fuse.fusefat", cmds::VolumeKind::kFat},
      {"exfat", cmds::VolumeKind::kExfat},
      {"fuse.exfat", cmds::VolumeKind::kExfat},
      {"ntfs3", cmds::VolumeKind::kNtfs},
      {"fuse.ntfs-3g", cmds::VolumeKind::kNtfs},
      {"ext4", cmds::VolumeKind::kOther},
      {"fuse.sshfs", cmds::VolumeKind::kOther},
      {"fuseblk", cmds::VolumeKind::kUnknownFuseBlock},  // no device to read
  };
  for (const auto& c : cases) {
    // The device does not exist, so the type name alone must settle the kind; "fuseblk" says
    // nothing about the format and stays unknown.
    EXPECT_EQ(cmds::KindOf({"/m", c.type, "/nonexistent/device"}), c.kind) << c.type;
  }

  testsupport::TempDir dir;
  const struct {
    std::size_t offset;
    const char* mark;
    cmds::VolumeKind kind;
  } sectors[] = {
      {3, "EXFAT   ", cmds::VolumeKind::kExfat},
      {3, "NTFS    ", cmds::VolumeKind::kNtfs},
      {54, "FAT16   ", cmds::VolumeKind::kFat},
      {82, "FAT32   ", cmds::VolumeKind::kFat},
      {100, "EXFAT   ", cmds::VolumeKind::kUnknownFuseBlock},
  };
  for (const auto& s : sectors) {
    std::string sector(512, '\0');
    // Each mark is padded to eight characters, so the sector keeps its 512 bytes.
    sector.replace(s.offset, 8, s.mark);
    const std::string device = dir.File("device");
    testsupport::WriteFile(device, sector);
    EXPECT_EQ(cmds::KindOf({"/m", "fuseblk", device}), s.kind) << s.mark << " at " << s.offset;
  }
  // The two questions are independent: NTFS wants portable names but does not keep entry order. An
  // unknown kind is treated as not keeping it either.
  EXPECT_TRUE(cmds::WantsPortableNames(cmds::VolumeKind::kNtfs));
  EXPECT_FALSE(cmds::WantsPortableNames(cmds::VolumeKind::kOther));
  EXPECT_FALSE(cmds::KeepsEntryOrder(cmds::VolumeKind::kNtfs));
  EXPECT_FALSE(cmds::KeepsEntryOrder(cmds::VolumeKind::kUnknownFuseBlock));
  EXPECT_TRUE(cmds::KeepsEntryOrder(cmds::VolumeKind::kExfat));
}

}  // namespace
