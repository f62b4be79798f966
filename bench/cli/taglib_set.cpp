// What "merlivaid3-cli set --title TITLE" does, with TagLib: one field of the ID3v1 tag
// changed, and only that tag saved.
#include <taglib/id3v1tag.h>
#include <taglib/mpegfile.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const TagLib::String title(argv[1], TagLib::String::UTF8);
  int failures = 0;
  for (int i = 2; i < argc; ++i) {
    TagLib::MPEG::File file(argv[i], false);
    TagLib::ID3v1::Tag* tag = file.isValid() ? file.ID3v1Tag(true) : nullptr;
    if (tag == nullptr) {
      std::fprintf(stderr, "%s: not read\n", argv[i]);
      ++failures;
      continue;
    }
    tag->setTitle(title);
    if (!file.save(TagLib::MPEG::File::ID3v1, TagLib::File::StripNone)) {
      std::fprintf(stderr, "%s: not saved\n", argv[i]);
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}
