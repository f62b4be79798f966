/*
 * Runs the platform layer's path, file and hook functions against the real file system, with files
 * made in a scratch folder. Open hands its error number back through its last argument,
 * RenameNoReplace returns it, and a refused Seek leaves it in errno. What an open for reading saw
 * is remembered after its handle is gone, and a later open for writing is checked against it. The
 * two hooks are set through scoped guards, so the defaults are back when a guard's block ends.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>

#include "ModelTestSupport.h"
#include "platform/Platform.h"

namespace mpeg::platform {
namespace {

using modeltest::ReadFile;
using modeltest::TempDir;
using modeltest::WriteFile;

TEST(FullPath, ResolvesRelativeNamesAndKeepsWhatTheKernelResolves) {
  const std::string cwd = std::filesystem::current_path().string();
  // Empty and "." parts go, but ".." stays: "/music//./b/../a.mp3" becomes "/music/b/../a.mp3". A
  // relative name gets the working directory in front, and an empty one stays empty.
  const std::pair<std::string, std::string> cases[] = {
      {"/music/a.mp3", "/music/a.mp3"},
      {"/music//./b/../a.mp3", "/music/b/../a.mp3"},
      {"/../a.mp3", "/../a.mp3"},
      {"/music/./", "/music/"},
      {"/", "/"},
      // A path already in full is given back as it is; one that only looks close is not.
      {"/music/.", "/music/"},
      {"/.", "/"},
      {"//", "/"},
      {"/./a.mp3", "/a.mp3"},
      {"/music/.//a.mp3", "/music/a.mp3"},
      {"/music/", "/music/"},
      {"/music/.hidden/..x/.../a.", "/music/.hidden/..x/.../a."},
      {"/music/b/..", "/music/b/.."},
      {"a.mp3", cwd + "/a.mp3"},
      {"./sub/../a.mp3", cwd + "/sub/../a.mp3"},
      {"C:\\music\\a.mp3", cwd + "/C:\\music\\a.mp3"},  // no drives here
      {"", ""},
  };
  for (const auto& [path, full] : cases) EXPECT_EQ(FullPath(path), full) << path;
}

// "album/../track.mp3" through a symlinked "album" is a file of the link's target folder.
TEST(FullPath, NamesTheFileTheKernelOpensThroughASymlinkedFolder) {
  TempDir dir;
  ASSERT_EQ(mkdir(dir.File("elsewhere").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(dir.File("elsewhere/album").c_str(), 0755), 0);
  ASSERT_EQ(symlink(dir.File("elsewhere/album").c_str(), dir.File("album").c_str()), 0);
  WriteFile(dir.File("track.mp3"), "here");
  WriteFile(dir.File("elsewhere/track.mp3"), "there");

  // Striking out "album/.." as text would leave the track.mp3 beside the link, which holds "here".
  // The kernel goes to elsewhere/album first, whose parent is elsewhere.
  EXPECT_EQ(ReadFile(FullPath(dir.File("album/../track.mp3"))), "there");
}

// The analysis reads, the write comes later: a file replaced or changed in between is refused.
TEST(PosixFiles, AWriteIsRefusedWhenTheFileChangedSinceItWasRead) {
  TempDir dir;
  const std::string path = dir.File("a.mp3");
  const std::string other = dir.File("b.mp3");
  WriteFile(path, std::string(300, 'a'));
  WriteFile(other, std::string(300, 'b'));
  int error = 0;
  // The order counts: the second change uses up the other file by renaming it over the path, so it
  // can run only once.
  const std::function<void()> changes[] = {
      [&] { WriteFile(path, std::string(301, 'a')); },
      [&] { ASSERT_EQ(std::rename(other.c_str(), path.c_str()), 0); },
  };
  for (const auto& change : changes) {
    // The handle is dropped at once, so the refusal below rests on what this open remembered, not
    // on a file the test still holds. Opening in each round makes the file as the last round left
    // it the new base.
    ASSERT_NE(Files().Open(path, false, error), nullptr);
    change();
    EXPECT_EQ(Files().Open(path, true, error), nullptr);
    EXPECT_EQ(error, kErrorFileChanged);
    EXPECT_EQ(ErrorText(error), "the file changed since it was read");
  }
  // Reading again is the way out of a refusal: the remembered state is now the current one, and
  // the write is let through.
  ASSERT_NE(Files().Open(path, false, error), nullptr);
  EXPECT_NE(Files().Open(path, true, error), nullptr) << "unchanged: written";
}

// Whether to append or overwrite is decided under the lock, which lasts until the close.
TEST(PosixFiles, AFileOpenForWritingIsLockedAgainstOtherWriters) {
  TempDir dir;
  const std::string path = dir.File("a.mp3");
  WriteFile(path, "x");
  // An flock belongs to the open file, not to the process, so a second open here meets the lock as
  // another program would. LOCK_NB makes it fail at once instead of waiting for a lock this same
  // test holds. The result is taken before close, which may overwrite errno, and close gives up a
  // lock that was gained.
  const auto lockedElsewhere = [&] {
    const int fd = ::open(path.c_str(), O_RDONLY);
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return locked;
  };
  int error = 0;
  auto file = Files().Open(path, true, error);
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(lockedElsewhere());
  // Closed by hand, so that the lock is seen to go while the object still exists.
  file->Close();
  EXPECT_FALSE(lockedElsewhere());
}

TEST(PathParts, SplitAtTheLastSlashOnly) {
  struct Case {
    std::string path, name, folder;
  };
  // The folder keeps its closing slash, so folder and name joined give the whole path back.
  const Case cases[] = {
      {"/music/rock/a.mp3", "a.mp3", "/music/rock/"},
      {"a.mp3", "a.mp3", ""},
      {"/music/", "", "/music/"},
      {"C:a.mp3", "C:a.mp3", ""},  // a colon is an ordinary character
      {"/x/back\\slash.mp3", "back\\slash.mp3", "/x/"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NamePart(c.path), c.name) << c.path;
    EXPECT_EQ(PathPart(c.path), c.folder) << c.path;
  }
}

TEST(ShortPathName, IsThePathOfAnExistingFile) {
  TempDir dir;
  WriteFile(dir.File("f"), "x");
  // A text that is not the path, so a call that returns true without setting it is caught.
  std::string shortPath = "unchanged";
  EXPECT_TRUE(ShortPathName(dir.File("f"), shortPath));
  EXPECT_EQ(shortPath, dir.File("f"));
  EXPECT_FALSE(ShortPathName(dir.File("missing"), shortPath));
}

TEST(Open, ReadsWritesAndCutsARegularFile) {
  TempDir dir;
  const std::string path = dir.File("f");
  WriteFile(path, "0123456789");
  // Not 0 at the start, so the 0 checked below must come from the successful open.
  int error = -1;
  auto file = Files().Open(path, true, error);
  ASSERT_TRUE(file);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(file->Size(), 10);
  char buffer[8] = {};
  ASSERT_TRUE(file->Seek(6));
  // From position 6 of 10 only four bytes are left: the count says so, and it is no failure.
  EXPECT_EQ(file->Read(buffer, 8), 4);  // short at the end
  EXPECT_EQ(std::string(buffer, 4), "6789");
  // Writing two bytes at the end makes 12, and the cut to 11 then drops the "b".
  ASSERT_TRUE(file->Seek(10));
  EXPECT_EQ(file->Write("ab", 2), 2);
  EXPECT_EQ(file->Size(), 12);
  EXPECT_TRUE(file->Truncate(11));
  EXPECT_EQ(file->Size(), 11);
  ASSERT_TRUE(file->Seek(1));
  EXPECT_EQ(file->Read(buffer, 2), 2);
  EXPECT_EQ(file->Read(buffer + 2, 2), 2);  // goes on where the last read ended
  EXPECT_EQ(std::string(buffer, 4), "1234");
  EXPECT_FALSE(file->Seek(-1));
  // Checked right after the refused seek, because a later call may change errno.
  EXPECT_EQ(errno, EINVAL);
  EXPECT_TRUE(file->Close());
  EXPECT_EQ(ReadFile(path), "0123456789a");
}

TEST(Open, NeverCreatesOrShortens) {
  TempDir dir;
  int error = 0;
  EXPECT_FALSE(Files().Open(dir.File("missing"), true, error));
  EXPECT_EQ(error, ENOENT);
  EXPECT_FALSE(Files().Exists(dir.File("missing")));

  WriteFile(dir.File("f"), "keep");
  // The file is opened for writing and closed with nothing written. Had the open shortened it, the
  // text would be gone.
  EXPECT_TRUE(Files().Open(dir.File("f"), true, error));
  EXPECT_EQ(ReadFile(dir.File("f")), "keep");
}

TEST(Open, RefusesAnythingButARegularFileAtOnce) {
  TempDir dir;
  // A plain open of a fifo for reading waits until someone opens it for writing. No one does here,
  // so such an open would hang the test.
  const std::string fifo = dir.File("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  const std::string socketPath = dir.File("socket");
  const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Copies at most one byte less than the array holds, since copy adds no closing zero; the last
  // one stays from the cleared struct.
  socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

  // A folder gives EISDIR and the other kinds EINVAL, the same for reading and writing. Exists is
  // true for each, so a refusal does not mean that the path is missing.
  const std::pair<std::string, int> cases[] = {
      {dir.Path(), EISDIR}, {fifo, EINVAL}, {socketPath, EINVAL}, {"/dev/null", EINVAL}};
  for (const auto& [path, expected] : cases) {
    EXPECT_TRUE(Files().Exists(path)) << path;
    for (const bool writable : {false, true}) {
      int error = 0;
      EXPECT_FALSE(Files().Open(path, writable, error)) << path;
      EXPECT_EQ(error, expected) << path;
    }
  }
  close(sock);
}

TEST(Open, FollowsASymlinkToARegularFile) {
  TempDir dir;
  WriteFile(dir.File("target"), "abc");
  ASSERT_EQ(symlink(dir.File("target").c_str(), dir.File("link").c_str()), 0);
  int error = 0;
  auto file = Files().Open(dir.File("link"), false, error);
  ASSERT_TRUE(file);
  // Three bytes is the target's size, not the length of the path stored in the link.
  EXPECT_EQ(file->Size(), 3);
}

TEST(Open, ReportsSizesPast2GiB) {
  TempDir dir;
  const std::string path = dir.File("big");
  // 3221225477 bytes, above the 2147483647 a signed 32-bit number holds. The shift is done in 64
  // bits because it would overflow an int.
  constexpr std::int64_t kSize = (std::int64_t{3} << 30) + 5;
  const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, kSize), 0);  // sparse: no disk used
  // The only bytes written are the last three, so reading them back shows that the seek reached
  // past 2 GiB.
  ASSERT_EQ(pwrite(fd, "end", 3, kSize - 3), 3);
  close(fd);

  int error = 0;
  auto file = Files().Open(path, false, error);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->Size(), kSize);
  ASSERT_TRUE(file->Seek(kSize - 3));
  char tail[3];
  EXPECT_EQ(file->Read(tail, 3), 3);
  EXPECT_EQ(std::string(tail, 3), "end");
}

TEST(DosDate, IsMinusOneBefore1980) {
  TempDir dir;
  WriteFile(dir.File("old"), "x");
  // The packed date counts its years from 1980, so it has no value for 1971.
  const timespec times[2] = {{86400 * 365, 0}, {86400 * 365, 0}};  // early 1971
  ASSERT_EQ(utimensat(AT_FDCWD, dir.File("old").c_str(), times, 0), 0);
  int error = 0;
  auto file = Files().Open(dir.File("old"), false, error);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->DosDate(), -1);
}

// Nanoseconds since 1970 fit in 64 bits only from 1677 to 2262: a stamp keeps seconds and
// nanoseconds apart, so a file dated outside keeps its date, and one before 1970 its fraction.
TEST(Stamp, DatesOutsideWhatNanosecondsHoldKeepTheirSecondsAndFraction) {
  TempDir dir;
  WriteFile(dir.File("far"), "x");
  // The nanoseconds count forward even before 1970: -315619200 with 500000000 is the moment
  // -315619199.5.
  const struct {
    time_t seconds;
    long nanoseconds;
  } cases[] = {{10413792000, 250000000},  // 2300
               {-315619200, 500000000},   // 1960
               {86400, 0}};
  for (const auto& c : cases) {
    const timespec times[2] = {{c.seconds, c.nanoseconds}, {c.seconds, c.nanoseconds}};
    ASSERT_EQ(utimensat(AT_FDCWD, dir.File("far").c_str(), times, 0), 0);
    int error = 0;
    auto file = Files().Open(dir.File("far"), false, error);
    ASSERT_TRUE(file);
    FileStamp stamp;
    ASSERT_TRUE(file->Stamp(stamp));
    EXPECT_EQ(stamp.modified.seconds, c.seconds);
    EXPECT_EQ(stamp.modified.nanoseconds, c.nanoseconds);
  }
}

TEST(RenameNoReplace, NeverReplacesAFile) {
  TempDir dir;
  WriteFile(dir.File("a"), "A");
  WriteFile(dir.File("b"), "B");
  // A plain rename would replace b without a word. Here the error number comes back and both files
  // keep their contents.
  EXPECT_EQ(Files().RenameNoReplace(dir.File("a"), dir.File("b")), EEXIST);
  EXPECT_EQ(ReadFile(dir.File("a")), "A");
  EXPECT_EQ(ReadFile(dir.File("b")), "B");

  EXPECT_EQ(Files().RenameNoReplace(dir.File("a"), dir.File("c")), 0);
  EXPECT_FALSE(Files().Exists(dir.File("a")));
  EXPECT_EQ(ReadFile(dir.File("c")), "A");
  // The source moved to c just above, so this reports a missing file, not a taken name.
  EXPECT_EQ(Files().RenameNoReplace(dir.File("a"), dir.File("d")), ENOENT);
}

TEST(Hooks, DefaultsDoNothingAndCancel) {
  PumpMessages();  // no hook: nothing happens
  EXPECT_EQ(ShowErrorBox("anything"), 2);

  int pumps = 0;
  std::string shown;
  {
    // The hooks write to pumps and shown by reference, so both are declared outside this block and
    // outlive the guards. After the block the count stays at 1 and the box answers 2 again.
    modeltest::ScopedPumpHook pump([&] { ++pumps; });
    modeltest::ScopedErrorBox box([&](const std::string& text) -> std::uint16_t {
      shown = text;
      return 5;
    });
    PumpMessages();
    EXPECT_EQ(ShowErrorBox("Error openning file: x"), 5);
  }
  EXPECT_EQ(pumps, 1);
  EXPECT_EQ(shown, "Error openning file: x");
  PumpMessages();
  EXPECT_EQ(pumps, 1);
  EXPECT_EQ(ShowErrorBox("again"), 2);
}

}  // namespace
}  // namespace mpeg::platform
