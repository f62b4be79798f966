// What "merlivaid3-cli show --format" prints, read with TagLib: the tag fields and the stream,
// one line per file.
#include <taglib/mpegfile.h>
#include <taglib/tag.h>

#include <cstdio>

int main(int argc, char** argv) {
  int failures = 0;
  for (int i = 1; i < argc; ++i) {
    TagLib::MPEG::File file(argv[i], true, TagLib::AudioProperties::Average);
    const TagLib::Tag* tag = file.tag();
    const TagLib::MPEG::Properties* stream = file.audioProperties();
    // A file that fails is named on stderr and left out of the listing; the loop goes on with the
    // rest, and the exit status becomes 1.
    if (!file.isValid() || tag == nullptr || stream == nullptr) {
      std::fprintf(stderr, "%s: not read\n", argv[i]);
      ++failures;
      continue;
    }
    // Each toCString(true) points to UTF-8 text owned by a temporary String, which lives until
    // this whole statement ends, so the pointers hold for the call.
    std::printf("%s|%s|%s|%s|%u|%s|%s|%u|%d|%d|%d|%d|%d\n", argv[i], tag->artist().toCString(true),
                tag->title().toCString(true), tag->album().toCString(true), tag->year(),
                tag->comment().toCString(true), tag->genre().toCString(true), tag->track(),
                static_cast<int>(stream->version()), stream->layer(), stream->bitrate(),
                stream->sampleRate(), stream->lengthInSeconds());
  }
  return failures == 0 ? 0 : 1;
}
