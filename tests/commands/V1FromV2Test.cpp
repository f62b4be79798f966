/*
 * Checks how ID3v2 texts are fitted into the narrow ID3v1 fields. ToId3v1 takes the v2 fields, the
 * track the file has now and, optionally, its present comment, and returns a value only for fields
 * that should change; an absent one leaves the file's own. Language decides the transliteration,
 * and the resulting track decides how much room the comment has.
 */
#include <gtest/gtest.h>

#include "commands/V1FromV2.h"

namespace cmds {
namespace {

using id3v2::TextFields;

TEST(ToId3v1, FitsTextsAndMapsYearTrackAndGenre) {
  TextFields v2;
  v2.title = "Ночь на Лысой горе";
  v2.artist = "Plain Artist";
  v2.album = "An album title that is far toolong for it";
  v2.year = "2024-05-01";
  v2.comment = "A comment of exactly thirty b";  // 29 bytes: too long beside a track
  // "Synthpop" has no ID3v1 code, so the next genre is tried, and "hip hop" gives 7 despite its
  // spelling.
  v2.genres = {"Synthpop", "hip hop"};
  v2.track = "07/12";
  const V1Fields v1 = ToId3v1(v2, 0);
  ASSERT_TRUE(v1.title && v1.artist && v1.album && v1.year && v1.comment);
  EXPECT_EQ(v1.title->latin1, "Noch na Lysoy gore");
  EXPECT_TRUE(v1.title->changed);
  EXPECT_FALSE(v1.artist->Altered());
  // Thirty bytes would end inside "toolong", so the cut goes back to the last whole word, at 26
  // bytes.
  EXPECT_EQ(v1.album->latin1, "An album title that is far");
  EXPECT_TRUE(v1.album->cut);
  EXPECT_EQ(v1.year->latin1, "2024");
  EXPECT_EQ(v1.comment->latin1, "A comment of exactly thirty");
  EXPECT_TRUE(v1.comment->cut);
  EXPECT_EQ(v1.genre, 7);
  EXPECT_EQ(v1.track, 7);
}

// The tag's fields and its language choose how every field is spelled.
TEST(ToId3v1, TheWholeTagChoosesTheTransliteration) {
  struct TagCase {
    const char* title;
    const char* album;
    std::optional<std::string> language;
    const char* expected;
  };
  // The same title is spelled differently depending on the rest of the tag: Han characters are
  // read as Japanese if there is kana or the language is "jpn", and as Chinese otherwise.
  const TagCase cases[] = {
      {"椎名林檎", "無罪モラトリアム", std::nullopt, "shiina ringo"},  // kana in the album
      {"椎名林檎", "Album", "jpn", "shiina ringo"},                    // TLAN or COMM's language
      {"椎名林檎", "Album", "eng", "chui ming lin qin"},
      {"Океан Ельзи", "Обійми", std::nullopt, "Okean Elzy"},  // і in the album: Ukrainian
      {"Океан Ельзи", "Album", "ukr", "Okean Elzy"},
      {"Океан Ельзи", "Album", std::nullopt, "Okean Yelzi"},
  };
  for (const TagCase& c : cases) {
    TextFields v2;
    v2.title = c.title;
    v2.album = c.album;
    v2.language = c.language;
    const V1Fields v1 = ToId3v1(v2, 0);
    ASSERT_TRUE(v1.title);
    EXPECT_EQ(v1.title->latin1, c.expected) << c.title << " / " << c.album;
  }
}

TEST(ToId3v1, AbsentOrEmptyFramesKeepTheFileValues) {
  TextFields v2;
  // A frame that is present but empty counts the same as an absent one.
  v2.title = "";
  v2.genres = {""};
  const V1Fields v1 = ToId3v1(v2, 0);
  EXPECT_FALSE(v1.title || v1.artist || v1.album || v1.year || v1.comment);
  EXPECT_FALSE(v1.genre || v1.track);
}

TEST(ToId3v1, TrackOutOfRangeIsZeroAndTheKeptTrackSetsTheCommentRoom) {
  // Only the part before the slash counts. An unusable number gives 0, not an absent value, so it
  // replaces the kept track 9.
  const std::pair<const char*, int> tracks[] = {{"0", 0}, {"256", 0}, {"x/3", 0}, {"255/300", 255}};
  for (const auto& [text, number] : tracks) {
    TextFields v2;
    v2.track = text;
    EXPECT_EQ(ToId3v1(v2, 9).track, number) << text;
  }
  TextFields v2;
  // This is 29 bytes, which fit the 30 of a tag without a track. Kept track 4 leaves 28, and the
  // cut falls back to the end of "comment,".
  v2.comment = "Thirty bytes of comment, full";
  EXPECT_EQ(ToId3v1(v2, 0).comment->latin1, "Thirty bytes of comment, full");
  EXPECT_EQ(ToId3v1(v2, 4).comment->latin1, "Thirty bytes of comment,");
  v2.track = "0";  // TRCK gives no track: the whole room again
  EXPECT_FALSE(ToId3v1(v2, 4).comment->cut);
}

TEST(ToId3v1, AKeptCommentTooLongForTheNewTrackIsGivenCut) {
  const std::string kept = "Thirty characters of a comment";
  TextFields v2;
  v2.track = "4";
  // The v2 tag has no comment, but its track shrinks the room to 28 bytes, so the kept 30-byte
  // comment must be returned shortened. It is cut but not changed, since no character was
  // respelled.
  const V1Fields cut = ToId3v1(v2, 0, kept);
  ASSERT_TRUE(cut.comment);
  EXPECT_EQ(cut.comment->latin1, "Thirty characters of a");
  EXPECT_TRUE(cut.comment->cut);
  EXPECT_FALSE(cut.comment->changed);
  EXPECT_FALSE(ToId3v1(v2, 0, "Short enough").comment) << "a comment that fits is kept as is";
  v2.track.reset();
  EXPECT_FALSE(ToId3v1(v2, 0, kept).comment) << "no track, no cut";
  v2.track = "4";
  // A v2 comment takes precedence over the kept one.
  v2.comment = "From ID3v2";
  EXPECT_EQ(ToId3v1(v2, 0, kept).comment->latin1, "From ID3v2");
}

TEST(ToId3v1, UnknownGenreIs255AndYearWithoutDigitsKeepsTheFiles) {
  TextFields v2;
  v2.genres = {"Synthpop"};
  v2.year = "unknown";
  const V1Fields v1 = ToId3v1(v2, 0);
  // A genre that is given but has no code becomes 255, unlike an empty genre, which leaves the
  // file's value alone.
  EXPECT_EQ(v1.genre, 255);
  EXPECT_FALSE(v1.year.has_value());
}

}  // namespace
}  // namespace cmds
