/*
 * Puts the no-replace rename to the test where the system offers neither a no-replace flag nor
 * hard links, then once on the real file system. A fake folder hands its behaviour to
 * RenameNoReplaceWith as a set of callbacks, two of which refuse, so that the work falls to
 * looking and plain renaming. Each table row is judged by the returned error and by the folder's
 * listing afterwards, which shows both the spelling a file ended with and which file it was.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <string>

#include "ScratchFiles.h"
#include "platform/Platform.h"
#include "platform/RenameNoReplace.h"

namespace {

using mpeg::platform::RenameCalls;
using mpeg::platform::RenameNoReplaceWith;

// Changes ASCII capitals alone, so "A.MP3" becomes "a.mp3" and other bytes pass through.
std::string Fold(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// One case-insensitive folder "/m/" as FUSE exFAT or FAT shows it: no no-replace flag, no hard
// links, and names found whatever their case. Each file is its spelling under its folded name;
// a file's content is its original name, so that moves can be followed.
class CaseInsensitiveFolder {
 public:
  // What rename does when both names fold to the same key. Both kinds return 0, so the result does
  // not tell whether the spelling changed; holdsExactly does.
  enum class SameFileRename { kRespells, kDoesNothing };

  explicit CaseInsensitiveFolder(SameFileRename sameFile) : sameFile_(sameFile) {}

  void Add(const std::string& name) { files_[Fold(name)] = {name, name}; }
  // Spelling -> content.
  std::map<std::string, std::string> Listing() const {
    std::map<std::string, std::string> listing;
    for (const auto& [key, file] : files_) listing[file.spelling] = file.content;
    return listing;
  }

  // The callbacks hold a pointer to this folder, which must therefore outlive the returned set.
  RenameCalls Calls() {
    RenameCalls calls;
    calls.renameNoReplace = [](const std::string&, const std::string&) { return EINVAL; };
    calls.link = [](const std::string&, const std::string&) { return EPERM; };
    calls.unlink = [this](const std::string& path) {
      return files_.erase(Fold(Name(path))) ? 0 : ENOENT;
    };
    calls.rename = [this](const std::string& from, const std::string& to) {
      const auto source = files_.find(Fold(Name(from)));
      if (source == files_.end()) return ENOENT;
      if (Fold(Name(from)) == Fold(Name(to))) {
        // Returning 0 without touching the spelling is how kDoesNothing hides that the wanted name
        // was not set.
        if (sameFile_ == SameFileRename::kRespells) source->second.spelling = Name(to);
        return 0;
      }
      // Copied before the erase, which makes the iterator invalid.
      File moved{Name(to), source->second.content};
      files_.erase(source);
      files_[Fold(Name(to))] = moved;  // rename replaces, as POSIX says
      return 0;
    };
    // Looks by folded name, so "A.mp3" is found while the file is still "a.mp3": a case-only
    // rename looks like a taken name.
    calls.look = [this](const std::string& path) {
      return files_.count(Fold(Name(path))) ? 0 : ENOENT;
    };
    // Takes the bare name as its second argument, not a path, and compares the spelling byte for
    // byte.
    calls.holdsExactly = [this](const std::string&, const std::string& name) {
      const auto found = files_.find(Fold(name));
      return found != files_.end() && found->second.spelling == name;
    };
    return calls;
  }

 private:
  struct File {
    std::string spelling, content;
  };
  static std::string Name(const std::string& path) { return path.substr(3); }  // after "/m/"

  SameFileRename sameFile_;
  std::map<std::string, File> files_;
};

TEST(RenameFallbackTest, WithoutFlagOrLinksLooksThenRenames) {
  using Same = CaseInsensitiveFolder::SameFileRename;
  struct Case {
    const char* what;
    Same sameFile;
    std::string from, to;
    int result;
    std::map<std::string, std::string> after;  // spelling -> content
  };
  // In the row where rename does nothing, "a.mp3" can reach "A.MP3" only by way of a name that
  // folds differently. The listing must then hold two files again, so a leftover interim name
  // fails the row.
  const Case cases[] = {
      {"free name",
       Same::kRespells,
       "a.mp3",
       "b.mp3",
       0,
       {{"b.mp3", "a.mp3"}, {"Other.mp3", "Other.mp3"}}},
      {"name taken",
       Same::kRespells,
       "a.mp3",
       "other.mp3",
       EEXIST,
       {{"a.mp3", "a.mp3"}, {"Other.mp3", "Other.mp3"}}},
      {"case only, rename respells",
       Same::kRespells,
       "a.mp3",
       "A.mp3",
       0,
       {{"A.mp3", "a.mp3"}, {"Other.mp3", "Other.mp3"}}},
      {"case only, rename does nothing",
       Same::kDoesNothing,
       "a.mp3",
       "A.MP3",
       0,
       {{"A.MP3", "a.mp3"}, {"Other.mp3", "Other.mp3"}}},
      {"missing file",
       Same::kRespells,
       "gone.mp3",
       "b.mp3",
       ENOENT,
       {{"a.mp3", "a.mp3"}, {"Other.mp3", "Other.mp3"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CaseInsensitiveFolder folder(c.sameFile);
    folder.Add("a.mp3");
    folder.Add("Other.mp3");
    EXPECT_EQ(RenameNoReplaceWith(folder.Calls(), "/m/" + c.from, "/m/" + c.to), c.result);
    EXPECT_EQ(folder.Listing(), c.after);
  }
}

TEST(RenameFallbackTest, CaseOnlyRenameOnThisFileSystem) {
  testsupport::TempDir dir;
  auto& files = mpeg::platform::Files();
  testsupport::WriteFile(dir.File("abc.mp3"), "x");
  EXPECT_EQ(files.RenameNoReplace(dir.File("abc.mp3"), dir.File("Abc.mp3")), 0);
  EXPECT_EQ(testsupport::ReadFile(dir.File("Abc.mp3")), "x");
  EXPECT_FALSE(files.Exists(dir.File("abc.mp3")));

  // Where both spellings are real files, the other spelling is a collision.
  testsupport::WriteFile(dir.File("abc.mp3"), "y");
  EXPECT_EQ(files.RenameNoReplace(dir.File("abc.mp3"), dir.File("Abc.mp3")), EEXIST);
  // The differing contents show that the refused rename neither replaced the target nor lost the
  // source.
  EXPECT_EQ(testsupport::ReadFile(dir.File("Abc.mp3")), "x");
  EXPECT_EQ(testsupport::ReadFile(dir.File("abc.mp3")), "y");
}

}  // namespace
