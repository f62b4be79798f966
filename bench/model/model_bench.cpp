// Files per second of the model's analysis against TagLib and against a floor that only opens,
// reads the head and the tail, and closes; then the model's worst cases. Rates use CPU time,
// which other work on a shared machine disturbs less than wall time.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <id3v1tag.h>
#include <mpegfile.h>
#include <mpegproperties.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Corpus.h"
#include "CountingFileSystem.h"
#include "ScratchFiles.h"
#include "mpegmodel/MpegModel.h"

namespace {

// Files per pass of the corpus benchmarks; each timed iteration goes through the whole corpus.
constexpr int kCorpusSize = 2000;
constexpr std::size_t kBigFile = 50u * 1000 * 1000;

// The scratch folder and the paths of the files that main writes into it before the benchmarks
// start.
struct Files {
  testsupport::TempDir folder;
  std::vector<std::string> corpus;
  std::string noise;
  std::string repeatedHeader;
  std::string bigId3v2;
};

// Points to a local of main, which sets it once the files exist. Benchmarks may use it only while
// main is running them.
Files* gFiles = nullptr;

// Volatile, so the compiler has to carry out each store and cannot drop the work that led to the
// sum.
volatile std::size_t gSink;

// Touches the record's fields and its derived texts, so that the model is charged for delivering
// its results as well as for reading the file. The sum has no meaning of its own.
std::size_t ReadEverything(const mpeg::TMPEGAudio& audio) {
  const mpeg::TAudioData& d = audio.Data();
  std::size_t sum = d.TagMarker.size() + d.Title.size() + d.Artist.size() + d.Album.size() +
                    d.Year.size() + d.Comment.size() + d.GenreNr + d.Track + d.Duration +
                    static_cast<std::size_t>(d.Length) + d.Version + d.Layer +
                    static_cast<std::size_t>(d.SampleRate + d.BitRate) + d.Mode + d.Copyright +
                    d.Original + d.ErrorProt + d.Padding + d.FrameLength + d.FileName.size() +
                    static_cast<std::size_t>(d.FileDate) + d.VolumeLabel.size();
  sum += audio.HasTag() + static_cast<std::size_t>(audio.FirstFramePos());
  sum += audio.TitleText().size() + audio.ArtistText().size() + audio.GenreText().size();
  sum += audio.VersionText().size() + audio.LayerText().size() + audio.ModeText().size();
  return sum;
}

// Items are files, which makes the library's items_per_second a rate of files; RatioReporter picks
// it up under that name. The files counter is the size of the corpus, not the number of analyses
// done.
void SetPerFile(benchmark::State& state, std::int64_t done) {
  state.SetItemsProcessed(done);
  state.counters["files"] = static_cast<double>(gFiles->corpus.size());
}

// One record serves the whole corpus, so the cost of building a record is not part of the rate.
void BM_ModelAnalysis(benchmark::State& state) {
  mpeg::TMPEGAudio audio;
  audio.OnOpenError = nullptr;
  std::int64_t done = 0;
  std::int64_t valid = 0;
  for (auto _ : state) {
    for (const auto& name : gFiles->corpus) {
      audio.AssignFileName(name);
      gSink = ReadEverything(audio);
      valid += audio.IsValid();
      ++done;
    }
  }
  SetPerFile(state, done);
  // A share to hold against the one of BM_TagLib: the two speeds compare fairly only if both
  // accept about the same files. With 2000 files and 1990 valid ones it is 0.995, however many
  // iterations ran.
  state.counters["valid_share"] = static_cast<double>(valid) / static_cast<double>(done);
}
BENCHMARK(BM_ModelAnalysis)->Unit(benchmark::kMillisecond);

// Does the comparable work with TagLib: audio properties and ID3v1 fields are read and summed. A
// new File is built for each name, as TagLib binds a file to its object.
void BM_TagLib(benchmark::State& state) {
  std::int64_t done = 0;
  std::int64_t valid = 0;
  for (auto _ : state) {
    for (const auto& name : gFiles->corpus) {
      TagLib::MPEG::File file(name.c_str(), true, TagLib::AudioProperties::Average);
      std::size_t sum = 0;
      const auto* p = file.audioProperties();
      // Properties can exist for a file without a usable stream, so a bit rate above zero is
      // required as well.
      valid += p != nullptr && p->bitrate() > 0;
      if (p != nullptr) {
        sum +=
            static_cast<std::size_t>(p->lengthInMilliseconds() + p->bitrate() + p->sampleRate() +
                                     p->channels() + p->layer() + p->version() + p->channelMode() +
                                     p->isCopyrighted() + p->isOriginal() + p->protectionEnabled());
      }
      // With false, TagLib gives null for a file without an ID3v1 tag instead of creating an empty
      // one.
      if (const auto* tag = file.ID3v1Tag(false)) {
        sum += tag->title().size() + tag->artist().size() + tag->album().size() +
               tag->comment().size() + tag->genre().size() + tag->year() + tag->track();
      }
      gSink = sum;
      ++done;
    }
  }
  SetPerFile(state, done);
  state.counters["valid_share"] = static_cast<double>(valid) / static_cast<double>(done);
}
BENCHMARK(BM_TagLib)->Unit(benchmark::kMillisecond);

// The lower bound for a reader that needs the first 4096 bytes and the last 128: system calls
// only, with no parsing.
void BM_FloorOpenHeadTailClose(benchmark::State& state) {
  std::vector<char> head(4096);
  char tail[128];
  std::int64_t done = 0;
  for (auto _ : state) {
    for (const auto& name : gFiles->corpus) {
      const int fd = open(name.c_str(), O_RDONLY);
      if (fd < 0) {
        // Marks the run as failed, and the return skips the rates, which would rest on an
        // incomplete pass.
        state.SkipWithError("open failed");
        return;
      }
      std::size_t sum = static_cast<std::size_t>(read(fd, head.data(), head.size()));
      const off_t size = lseek(fd, 0, SEEK_END);
      // pread takes an absolute offset, so the seek above serves only to learn the size. A file of
      // 128 bytes or less has no separate tail to read.
      if (size > 128) sum += static_cast<std::size_t>(pread(fd, tail, sizeof tail, size - 128));
      close(fd);
      gSink = sum;
      ++done;
    }
  }
  SetPerFile(state, done);
}
BENCHMARK(BM_FloorOpenHeadTailClose)->Unit(benchmark::kMillisecond);

// What the analysis asks of the file system for a typical file.
void BM_ModelFileSystemUse(benchmark::State& state) {
  // Takes the current file system before the next line replaces it, so the counter forwards to the
  // real one and not to itself.
  benchmodel::CountingFileSystem counting(mpeg::platform::Files());
  mpeg::platform::SetFileSystem(&counting);
  mpeg::TMPEGAudio audio;
  audio.OnOpenError = nullptr;
  std::int64_t done = 0;
  for (auto _ : state) {
    for (const auto& name : gFiles->corpus) {
      audio.AssignFileName(name);
      gSink = ReadEverything(audio);
      ++done;
    }
  }
  // Takes the counter out again before it goes out of scope; the model would otherwise keep a
  // pointer to a dead object.
  mpeg::platform::SetFileSystem(nullptr);
  // Totals cover all iterations and so does done, so 6000 reads over 2000 analyses give 3 per
  // file.
  const auto perFile = [done](std::int64_t n) {
    return static_cast<double>(n) / static_cast<double>(done);
  };
  SetPerFile(state, done);
  state.counters["bytes_read_per_file"] = perFile(counting.bytesRead);
  state.counters["reads_per_file"] = perFile(counting.reads);
  state.counters["seeks_per_file"] = perFile(counting.seeks);
  state.counters["opens_per_file"] = perFile(counting.opens);
}
BENCHMARK(BM_ModelFileSystemUse)->Unit(benchmark::kMillisecond);

// One analysis of one hard file, with a counting message pump installed.
void WorstCase(benchmark::State& state, const std::string& name) {
  std::int64_t pumps = 0;
  // The hook refers to a local variable and must be removed before this function returns.
  mpeg::platform::SetPumpHook([&pumps] { ++pumps; });
  mpeg::TMPEGAudio audio;
  audio.OnOpenError = nullptr;
  for (auto _ : state) audio.AssignFileName(name);
  mpeg::platform::SetPumpHook(nullptr);

  const auto iterations = static_cast<double>(state.iterations());
  // Data().Length is the length that the last analysis recorded; each iteration reads the same
  // file, so one value stands for them all.
  state.SetBytesProcessed(state.iterations() * audio.Data().Length);
  // A rate divides the iterations by the time, and the inversion turns that into seconds per
  // analysis: 3 iterations in 0.6 s are 5 per second, shown as 0.2.
  state.counters["seconds"] =
      benchmark::Counter(iterations, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["pumps"] = static_cast<double>(pumps) / iterations;
  state.counters["length"] = audio.Data().Length;
  state.counters["first_frame"] = static_cast<double>(audio.FirstFramePos());
}

void BM_WorstNoise50MB(benchmark::State& state) {
  WorstCase(state, gFiles->noise);
}
// The fixed count keeps the library from choosing its own number of passes over a file this large.
BENCHMARK(BM_WorstNoise50MB)->Unit(benchmark::kMillisecond)->Iterations(3);

// At one header every 4 bytes, the 50,000,000 bytes offer 12.5 million candidates, each of which
// decodes but fails its confirmation.
void BM_WorstRepeatedHeader50MB(benchmark::State& state) {
  WorstCase(state, gFiles->repeatedHeader);
}
BENCHMARK(BM_WorstRepeatedHeader50MB)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WorstId3v2Of1MB(benchmark::State& state) {
  WorstCase(state, gFiles->bigId3v2);
}
BENCHMARK(BM_WorstId3v2Of1MB)->Unit(benchmark::kMillisecond);

// Prints every run as usual and keeps the files per second for the closing ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Keeps single runs and passes over aggregates such as mean or deviation, whose value is not a
  // plain rate. When a benchmark is repeated, the last repetition wins. The base class still
  // prints everything.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs) {
      const auto rate = run.counters.find("items_per_second");
      if (run.run_type == Run::RT_Iteration && rate != run.counters.end())
        filesPerSecond_[run.run_name.function_name] = rate->second.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // A benchmark that a filter left out has no entry and reads as 0, and a ratio that needs it is
  // not printed. A ratio of 2.00 means that the model handles twice as many files per second.
  void PrintRatios() const {
    const auto rate = [this](const char* name) {
      const auto found = filesPerSecond_.find(name);
      return found == filesPerSecond_.end() ? 0.0 : found->second;
    };
    const double model = rate("BM_ModelAnalysis");
    const double taglib = rate("BM_TagLib");
    const double floor = rate("BM_FloorOpenHeadTailClose");
    if (model > 0 && taglib > 0)
      std::printf("ratio model/TagLib files per second: %.2f\n", model / taglib);
    if (model > 0 && floor > 0)
      std::printf("ratio model/floor files per second: %.2f\n", model / floor);
  }

 private:
  std::map<std::string, double> filesPerSecond_;
};

}  // namespace

int main(int argc, char** argv) {
  // Removes the library's own flags from the arguments, so what is left afterwards is unknown and
  // ends the program.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // Comes before the files are made, since the noise is prepared with the model's frame decoder.
  mpeg::MpegModelStartup();

  Files files;
  files.corpus = benchmodel::MakeCorpus(MERLIVA_FIXTURES, files.folder.Path(), kCorpusSize);
  const auto big = [&files](const char* name, const benchmodel::Bytes& bytes) {
    const auto path = std::filesystem::path(files.folder.Path()) / name;
    benchmodel::WriteFile(path, bytes);
    return path.string();
  };
  // The buffer is a temporary that is freed once written, so the two 50 MB inputs are not in
  // memory together.
  files.noise = big("noise.mp3", benchmodel::NoiseWithoutFrames(kBigFile, 0xC0FFEEu));
  files.repeatedHeader = big("repeated.mp3", benchmodel::RepeatedHeader(kBigFile));
  files.bigId3v2 =
      big("id3v2.mp3", benchmodel::BehindId3v2(benchmodel::ReadFile(std::string(MERLIVA_FIXTURES) +
                                                                    "/l3-mpeg1-cbr128-js.mp3"),
                                               1u << 20));
  gFiles = &files;

  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
