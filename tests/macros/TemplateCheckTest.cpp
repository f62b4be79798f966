/*
 * Runs CheckTemplate over sample templates and compares the position of an unclosed item, the
 * unknown names and the list macros used.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mpegmodel/MpegModel.h"
#include "mpegmodel/macros/TemplateCheck.h"

namespace mpeg {
namespace {

struct CheckCase {
  std::string tmpl;
  // Counted from 1, with 0 for none: in "%A% - %T" the open '%' is character 7.
  std::size_t unclosedAt;
  // Repeats are dropped and the first spelling kept; in the list below, "%N%" followed by "%n%"
  // gives just "N".
  std::vector<std::string> unknown;
  std::vector<std::string> list;
};

TEST(TemplateCheck, FindsTheOpenItemUnknownNamesAndListMacros) {
  const std::vector<CheckCase> cases = {
      {"", 0, {}, {}},
      {"plain text, 50%% and %T,R,10,*% %nl%%#%%Tab%%65%%1.5%", 0, {}, {}},
      {"%A% - %T", 7, {}, {}},
      {"50%", 3, {}, {}},
      {"%zz,L,3% %Bogus% %zz% %N% %fc,R% %n%", 0, {"zz", "Bogus"}, {"N", "fc"}},
      // The check stops where the expansion stops.
      {"%zz%%A%%foo", 8, {"zz"}, {}},
      {"% T , R %%  %%nnn%", 0, {}, {}},
      // Positions count characters, whatever their length in bytes.
      {"\xE6\x9D\xB1\xE4\xBA\xAC \xE2\x80\x93 %A", 6, {}, {}},
  };
  for (const CheckCase& c : cases) {
    const TTemplateCheck check = CheckTemplate(MacroRegistry(), c.tmpl);
    EXPECT_EQ(check.UnclosedAt, c.unclosedAt) << c.tmpl;
    EXPECT_EQ(check.UnknownNames, c.unknown) << c.tmpl;
    EXPECT_EQ(check.ListNames, c.list) << c.tmpl;
  }
}

}  // namespace
}  // namespace mpeg
