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
constexpr Place kComment = {97, 30};
constexpr std::size_t kTrackByte = 126;
constexpr std::size_t kGenreByte = 127;

std::string Bytes(const TagImage& image, Place place) {
  return std::string(reinterpret_cast<const char*>(image.data()) + place.offset, place.size);
}

std::string TagText(const TagImage& image, Place place) {
  return TrimTagEnd(Bytes(image, place));
}

void Put(TagImage& image, Place place, const std::string& text) {
  std::copy_n(text.begin(), std::min(text.size(), place.size), image.begin() + place.offset);
}

}  // namespace

bool IsTagImage(const TagImage& image) {
  return image[0] == 'T' && image[1] == 'A' && image[2] == 'G';
}

void ReadTagImage(const TagImage& image, TAudioData& data) {
  data.TagMarker = TagText(image, kMarker);
  data.Title = TagText(image, kTitle);
  data.Artist = TagText(image, kArtist);
  data.Album = TagText(image, kAlbum);
  data.Year = Bytes(image, kYear);
  data.Comment = TagText(image, kComment);
  data.Track = image[kTrackByte];
  data.GenreNr = image[kGenreByte];
}

TagImage BuildTagImage(const TAudioData& data) {
  TagImage image{};
  Put(image, kMarker, "TAG");
  Put(image, kTitle, data.Title);
  Put(image, kArtist, data.Artist);
  Put(image, kAlbum, data.Album);
  Put(image, kYear, data.Year);
  Put(image, kComment, data.Comment);
  // The track takes the comment's last byte, whatever the comment held there.
  image[kTrackByte] = data.Track;
  image[kGenreByte] = data.GenreNr;
  return image;
}

}  // namespace mpeg
