#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "mpegmodel/MpegModel.h"
#include "mpegmodel/macros/ListContext.h"

namespace mpeg {
namespace {

// The third file of a list of 1234 files in 7 groups, the second of its group of 3; sums large
// enough to show grouping, rounding and hours past a day.
TMacroListContext SampleList() {
  TMacroListContext list;
  list.List = {1234, 200000, 5000000000};  // 55:33:20, 4,882,812.5 KB, 4768.4 MB
  list.ArtistCount = 12;
  list.GroupCount = 7;
  list.OutputDoc = "list.m3u";
  list.OutputPath = "/home/u/lists/";
  list.BaseFolder = "/home/u/lists/";
  list.TemplateName = "m3u";
  list.GroupNo = 2;
  list.Group = {3, 3725, 1536};
  list.FileNo = 3;
  list.GroupFileNo = 2;
  list.FileFolder = "/home/u/music/album/";
  return list;
}

TEST(ListProviders, EveryListMacroGivesItsValue) {
  const TMacroListContext list = SampleList();
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"FPR", "../music/album/"},
      {"N", "3"},
      {"FC", "1234"},
      {"FCC", "1,234"},
      {"GN", "2"},
      {"GFN", "2"},
      {"GFC", "3"},
      {"GFCC", "3"},
      {"AC", "12"},
      {"GC", "7"},
      {"GD", "3725"},
      {"GDC", "3,725"},
      {"GDM", "62.1"},
      {"GDMC", "62.1"},
      {"GDF", "01:02:05"},
      {"GL", "1536"},
      {"GLC", "1,536"},
      {"GLK", "1"},
      {"GroupLengthKBComma", "2"},
      {"GLM", "0.0"},
      {"DS", "200000"},
      {"DSC", "200,000"},
      {"DSM", "3,333.3"},
      {"DSMC", "3,333.3"},
      {"DSF", "55:33:20"},
      {"LS", "5000000000"},
      {"LSC", "5,000,000,000"},
      {"LKS", "4882812"},
      {"LKSC", "4,882,813"},
      {"LMS", "4768.4"},
      {"OD", "list.m3u"},
      {"OP", "/home/u/lists/"},
      {"TN", "m3u"},
  };
  int listRows = 0;
  for (int i = 0; i < MacroRegistry().Count(); ++i) {
    listRows += MacroRegistry().Items(i).Kind == TMacroKind::mkList ? 1 : 0;
  }
  ASSERT_EQ(static_cast<std::size_t>(listRows), cases.size());
  for (const auto& [name, expected] : cases) {
    EXPECT_EQ(MacroRegistry().ExpandTemplate("%" + name + ",T%", nullptr, &list), expected) << name;
  }
  // Default widths and alignments apply as to any macro.
  EXPECT_EQ(MacroRegistry().ExpandTemplate("[%N%|%TN%]", nullptr, &list),
            "[     3|m3u" + std::string(37, ' ') + "]");
}

TEST(ListProviders, RelativeFoldersClimbOnlyBelowTheRoot) {
  const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
      {"/a/b/", "/a/b/", ""},    {"/a/b/", "/a/b/c/d/", "c/d/"}, {"/a/b/c/", "/a/x/", "../../x/"},
      {"/a/", "/b/c/", "/b/c/"},  // only the root in common: the folder as it is
      {"/", "/b/", "/b/"},       {"/a/b/", "/a/", "../"},
  };
  for (const auto& [from, to, expected] : cases) {
    EXPECT_EQ(platform::RelativeFolder(from, to), expected) << from << " -> " << to;
  }
}

}  // namespace
}  // namespace mpeg
