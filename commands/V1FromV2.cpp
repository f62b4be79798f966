/*
 * Derives the fields of an ID3v1 tag from the texts of an ID3v2 tag. The language is settled first
 * from all texts together and then guides the fitting of each one. The track comes before the
 * comment, because it decides how much room the comment has.
 */
#include "commands/V1FromV2.h"

#include <cctype>

#include "id3v2/GenreMatch.h"
#include "textfit/Language.h"

namespace cmds {

namespace {

std::optional<textfit::Fitted> Fit(const std::optional<std::string>& text, std::size_t room,
                                   const std::string& language) {
  if (!text || text->empty()) return std::nullopt;
  return textfit::FitLatin1(*text, room, language);
}

// The tag's fields read together: kana in the album makes a kanji title Japanese.
std::string TagLanguage(const id3v2::TextFields& v2) {
  const auto view = [](const std::optional<std::string>& text) {
    return text ? std::string_view(*text) : std::string_view();
  };
  return textfit::TextLanguage({view(v2.title), view(v2.artist), view(v2.album), view(v2.comment)},
                               view(v2.language));
}

// The first four digits of the year: "2024-05-01" and "c. 2024" both give "2024".
std::optional<textfit::Fitted> Year(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  std::string digits;
  for (const char c : *text) {
    // The cast is needed because isdigit is undefined for negative values, which a plain char can
    // give for bytes above 127.
    if (std::isdigit(static_cast<unsigned char>(c))) {
      digits.push_back(c);
      if (digits.size() == textfit::kYearRoom) break;
    } else if (!digits.empty()) {
      // Only the first run of digits counts: "c. 99, 2024" gives "99".
      break;
    }
  }
  if (digits.empty()) return std::nullopt;
  textfit::Fitted fitted;
  // Anything left out counts as a change, so "2024-05-01" is reported as changed and "2024" is
  // not.
  fitted.changed = digits != *text;
  fitted.latin1 = std::move(digits);
  return fitted;
}

std::optional<std::uint8_t> Track(const std::optional<std::string>& text) {
  if (!text || text->empty()) return std::nullopt;
  const std::optional<long> number = id3v2::LeadingNumber(*text);
  // A frame that is present but unusable, such as "300", gives 0, which replaces the kept track;
  // only an absent or empty frame leaves it alone.
  if (!number || *number < 1 || *number > 255) return std::uint8_t{0};
  return static_cast<std::uint8_t>(*number);
}

bool AllEmpty(const std::vector<std::string>& values) {
  for (const std::string& value : values) {
    if (!value.empty()) return false;
  }
  return true;
}

}  // namespace

V1Fields ToId3v1(const id3v2::TextFields& v2, std::uint8_t keptTrack,
                 std::string_view keptComment) {
  V1Fields v1;
  const std::string language = TagLanguage(v2);
  v1.title = Fit(v2.title, textfit::kTextRoom, language);
  v1.artist = Fit(v2.artist, textfit::kTextRoom, language);
  v1.album = Fit(v2.album, textfit::kTextRoom, language);
  v1.year = Year(v2.year);
  v1.track = Track(v2.track);
  // A track of 0 from the ID3v2 tag counts as set, so the kept track no longer limits the comment.
  const std::size_t commentRoom = textfit::CommentRoom(v1.track.value_or(keptTrack));
  v1.comment = Fit(v2.comment, commentRoom, language);
  // Set only when the kept comment does not fit; otherwise the field stays unset and the old
  // comment remains untouched.
  if (!v1.comment && keptComment.size() > commentRoom) {
    v1.comment = textfit::CutLatin1(keptComment, commentRoom);
  }
  // A list holding only empty strings is treated like a missing frame, so the old genre stays
  // instead of turning into 255.
  if (!AllEmpty(v2.genres)) v1.genre = id3v2::GenreCode(v2.genres);
  return v1;
}

}  // namespace cmds
