#include "textfit/FitText.h"

#include <string>

#include "textfit/CodePage.h"
#include "textfit/IcuModule.h"
#include "textfit/Language.h"

namespace textfit {

namespace {

void DropTrailingSpaces(std::string& text) {
  text.erase(text.find_last_not_of(' ') + 1);
}

// One space between words, none at the ends: what a dropped character leaves.
void TidySpaces(std::string& text) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == ' ' && (kept == 0 || text[kept - 1] == ' ')) continue;
    text[kept++] = text[i];
  }
  if (kept > 0 && text[kept - 1] == ' ') --kept;
  text.resize(kept);
}

// At a space in the last 8 bytes of the room (or just past it), else at the room itself.
std::string Cut(const std::string& text, std::size_t room) {
  constexpr std::size_t kWordReach = 8;
  const std::size_t from = room > kWordReach ? room - kWordReach : 0;
  std::size_t end = room;
  const std::size_t space = text.rfind(' ', room);
  if (space != std::string::npos && space >= from) end = space;
  std::string out = text.substr(0, end);
  DropTrailingSpaces(out);
  return out;
}

void CutToRoom(Fitted& fitted, std::size_t room) {
  if (fitted.latin1.size() <= room) return;
  fitted.latin1 = Cut(fitted.latin1, room);
  fitted.cut = true;
}

// Printable ASCII is its own Latin-1 and NFC form: nothing to map, no need of ICU.
bool PlainAscii(std::string_view text) {
  for (const char ch : text) {
    if (ch < 0x20 || ch > 0x7E) return false;
  }
  return true;
}

}  // namespace

Fitted FitLatin1(std::string_view utf8, std::size_t room, std::string_view language) {
  Fitted fitted;
  if (PlainAscii(utf8)) {
    fitted.latin1 = utf8;
  } else {
    const std::string chosen = language.empty() ? TextLanguage({utf8}) : std::string(language);
    IcuModule().fit(utf8.data(), utf8.size(), chosen.c_str(), ConverterName(CurrentCodePage()),
                    &fitted.latin1, &fitted.changed);
  }
  // Only where fitting took something out: a text stored as typed keeps its spaces (a year of
  // four blanks is a tag's own value).
  if (fitted.changed) TidySpaces(fitted.latin1);
  CutToRoom(fitted, room);
  return fitted;
}

Fitted CutLatin1(std::string_view latin1, std::size_t room) {
  Fitted fitted;
  fitted.latin1 = latin1;
  CutToRoom(fitted, room);
  return fitted;
}

std::size_t CommentRoom(int track) {
  return track != 0 ? kCommentRoomWithTrack : kTextRoom;
}

}  // namespace textfit
