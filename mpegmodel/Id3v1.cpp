#include "Id3v1.h"

#include <algorithm>
#include <string>

#include "TextUtils.h"

namespace mpeg {

namespace {

// Offsets and sizes of the tag's places.
struct Place {
  std::size_t offset;
  std::size_t size;
};
constexpr Place kMarker = {0, 3};
constexpr Place kTitle = {3, 30};
constexpr Place kArtist = {33, 30};
constexpr Place kAlbum = {63, 30};
constexpr Place kYear = {93, 4};
constexpr Place kComment = {97, kCommentRoom};
constexpr Place kCommentWithTrack = {97, kCommentRoomWithTrack};
constexpr std::size_t kTrackMarkByte = 125;
constexpr std::size_t kTrackByte = 126;
constexpr std::size_t kGenreByte = 127;

std::string Bytes(const TagImage& image, Place place) {
  return std::string(reinterpret_cast<const char*>(image.data()) + place.offset, place.size);
}

std::string TagText(const TagImage& image, Place place) {
  return TrimTagEnd(Bytes(image, place));
}

// The text zero padded, or the previous image's bytes when they read as the same text.
void Put(TagImage& image, Place place, const std::string& text, const TagImage* previous) {
  const auto at = image.begin() + static_cast<std::ptrdiff_t>(place.offset);
  if (previous != nullptr && TagText(*previous, place) == text) {
    std::copy_n(previous->begin() + static_cast<std::ptrdiff_t>(place.offset), place.size, at);
    return;
  }
  std::fill_n(at, place.size, 0);
  std::copy_n(text.begin(), std::min(text.size(), place.size), at);
}

std::uint8_t ReadTrack(const TagImage& image) {
  return HoldsTrack(image) ? image[kTrackByte] : 0;
}

}  // namespace

bool IsTagImage(const TagImage& image) {
  return image[0] == 'T' && image[1] == 'A' && image[2] == 'G';
}

bool HoldsTrack(const TagImage& image) {
  return image[kTrackMarkByte] == 0;
}

void ReadTagImage(const TagImage& image, TAudioData& data) {
  data.TagMarker = TagText(image, kMarker);
  data.Title = TagText(image, kTitle);
  data.Artist = TagText(image, kArtist);
  data.Album = TagText(image, kAlbum);
  data.Year = Bytes(image, kYear);
  // In an ID3v1.1 tag the zero byte 125 ends the comment.
  data.Comment = TagText(image, kComment);
  data.Track = ReadTrack(image);
  data.GenreNr = image[kGenreByte];
}

TagImage BuildTagImage(const TAudioData& data, const TagImage* previous) {
  TagImage image{};
  Put(image, kMarker, "TAG", nullptr);
  Put(image, kTitle, data.Title, previous);
  Put(image, kArtist, data.Artist, previous);
  Put(image, kAlbum, data.Album, previous);
  Put(image, kYear, data.Year, nullptr);
  // An ID3v1.1 tag takes only the first 28 comment bytes and writes bytes 125 and 126 itself;
  // a tag without a track takes all 30, so they must not carry a track of the previous tag.
  const bool withTrack = data.Track != 0;
  const bool reusable = previous != nullptr && (withTrack || ReadTrack(*previous) == 0);
  const TagImage* sameKind = reusable ? previous : nullptr;
  if (withTrack) {
    Put(image, kCommentWithTrack, data.Comment.str().substr(0, kCommentRoomWithTrack), sameKind);
    image[kTrackMarkByte] = 0;
    image[kTrackByte] = data.Track;
  } else {
    Put(image, kComment, data.Comment, sameKind);
  }
  image[kGenreByte] = data.GenreNr;
  return image;
}

}  // namespace mpeg
