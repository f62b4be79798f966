#pragma once

#include <string>
#include <vector>

namespace sticktest {

// An ID3v2.4 tag whose text frames hold UTF-8: title, artist, album, year, track.
std::string Id3v2Tag(const std::string& title, const std::string& artist, const std::string& album,
                     const std::string& year, const std::string& track);

// An album's worth of sources for the stick tests: ID3v2 tag, then the audio of a fixture.
struct Source {
  std::string path;
  std::string title;  // the title an ID3v1 tag holds once fitted
};

// Every name a folder of the mounted volume holds, sorted; "." and ".." left out.
std::vector<std::string> NamesIn(const std::string& folder);

}  // namespace sticktest
