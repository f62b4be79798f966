// What "merlivaid3-cli show --json" takes from an ID3v2 tag, read with TagLib as an ordinary
// program would: each file opened as an MPEG file with its audio properties (Fast), one line each.
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

#include <cstdio>

int main(int argc, char** argv) {
  int failures = 0;
  for (int i = 1; i < argc; ++i) {
    TagLib::MPEG::File file(argv[i], true, TagLib::AudioProperties::Fast);
    const TagLib::MPEG::Properties* stream = file.audioProperties();
    if (!file.isValid() || stream == nullptr) {
      std::fprintf(stderr, "%s: not read\n", argv[i]);
      ++failures;
      continue;
    }
    const TagLib::ID3v2::Tag* tag = file.ID3v2Tag();
    if (tag == nullptr) {
      std::printf("%s|%d\n", argv[i], stream->bitrate());
      continue;
    }
    std::printf("%s|%s|%s|%s|%u|%s|%s|%u|%d\n", argv[i], tag->title().toCString(true),
                tag->artist().toCString(true), tag->album().toCString(true), tag->year(),
                tag->comment().toCString(true), tag->genre().toCString(true), tag->track(),
                stream->bitrate());
  }
  return failures == 0 ? 0 : 1;
}
