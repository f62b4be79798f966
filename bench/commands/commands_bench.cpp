/*
 * Times batch renaming and tag deduction over one shared set of 10,000 files on disk. The first
 * benchmark that asks for the set builds it, ahead of its timed loop, and each run then works on
 * its own copy of the listed rows. Renaming moves the real files, so a rename run has to move them
 * back before it returns: the shared rows still hold the first paths.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "ScratchFiles.h"
#include "commands/Commands.h"
#include "mpegmodel/MpegModel.h"

namespace {

constexpr int kFiles = 10000;

// The rows in memory; a renamed row changes only its path, as on the command line.
class BenchGrid : public cmds::TagGrid {
 public:
  std::vector<cmds::RowTexts> rows;
  int FileRowCount() const override { return static_cast<int>(rows.size()); }
  // Rows count from 1 here, so row 1 is rows[0]; row 0 is not a valid argument.
  std::string Cell(int row, int col) const override { return rows[row - 1][col]; }
  void SetCell(int row, int col, const std::string& text) override { rows[row - 1][col] = text; }
  void RefreshRow(int row, const std::string& newPath) override {
    rows[row - 1][cmds::kPathColumn] = newPath;
  }
};

// 10,000 tagged files named "TT - Artist N - Title N.mp3" (TT a track 1-99), listed once for all
// benchmarks.
struct Corpus {
  testsupport::TempDir dir;
  BenchGrid grid;
  Corpus() {
    const std::string bytes = testsupport::ReadFile(MERLIVA_FIXTURE);
    mpeg::TMPEGAudio audio;
    audio.OnOpenError = nullptr;
    for (int i = 0; i < kFiles; ++i) {
      const std::string n = std::to_string(i);
      // Tracks wrap after 99 and have no leading zero: i = 98 gives 99, i = 99 gives 1 again. The
      // number n keeps the names distinct.
      const std::string track = std::to_string(i % 99 + 1);
      const std::string path = dir.File(track + " - Artist " + n + " - Title " + n + ".mp3");
      testsupport::WriteFile(path, bytes);
      audio.AssignFileName(path);
      grid.rows.push_back(cmds::RowFromRecord(path, audio));
    }
  }
};

// Built at the first call rather than as a global, so that main has run the model's startup before
// any file is analysed.
Corpus& Files() {
  static Corpus corpus;
  return corpus;
}

cmds::NameRule Rule(const std::string& pattern) {
  cmds::NameRule rule;
  rule.pattern = pattern;
  return rule;
}

// Renames every file each iteration; the artist cells alternate so that every name changes.
void Rename(benchmark::State& state, const cmds::NameRule& rule) {
  Corpus& corpus = Files();
  // A copy, so that corpus.grid keeps the original paths for the restore at the end.
  BenchGrid grid = corpus.grid;
  mpeg::TMPEGAudio audio;
  audio.OnOpenError = nullptr;
  int failures = 0;
  const auto onFailure = [&](const std::string&, const std::string&, int) { ++failures; };
  bool flip = false;
  for (auto _ : state) {
    state.PauseTiming();
    // Row 1 gets artist "B1" in the first round, "A1" in the second, and so on; filling the cells
    // is kept out of the timing.
    flip = !flip;
    for (int row = 1; row <= kFiles; ++row) {
      grid.SetCell(row, cmds::kArtistColumn, (flip ? "B" : "A") + std::to_string(row));
    }
    state.ResumeTiming();
    cmds::RenameFiles(grid, audio, onFailure, rule);
  }
  if (failures != 0) state.SkipWithError("some renames failed");
  // Put the names back for the benchmarks that follow.
  for (int row = 1; row <= kFiles; ++row) {
    // Row numbers agree in both grids, so each file goes from its latest path back to its first
    // one.
    mpeg::platform::Files().RenameNoReplace(grid.Cell(row, cmds::kPathColumn),
                                            corpus.grid.Cell(row, cmds::kPathColumn));
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
}

void BM_RenameFixedRule(benchmark::State& state) {
  Rename(state, {});
}
BENCHMARK(BM_RenameFixedRule)->Unit(benchmark::kMillisecond);

void BM_RenamePatternArtistTitle(benchmark::State& state) {
  Rename(state, Rule(cmds::kDefaultNamePattern));
}
BENCHMARK(BM_RenamePatternArtistTitle)->Unit(benchmark::kMillisecond);

void BM_RenamePatternTrackArtistTitlePortable(benchmark::State& state) {
  cmds::NameRule rule = Rule("%TR,R,2,0% - %A% - %T% (%BR% kbit s)");
  rule.portable = true;
  Rename(state, rule);
}
BENCHMARK(BM_RenamePatternTrackArtistTitlePortable)->Unit(benchmark::kMillisecond);

// Every file, tagged or not, as "Deduire les Tags" answered with "Non".
void Deduce(benchmark::State& state, const std::string& pattern) {
  BenchGrid grid = Files().grid;
  std::string error;
  // Parsed once before the loop, so the timing covers only the matching and the filling of cells.
  const auto parsed = cmds::DeducePattern::Parse(pattern, error);
  int mismatches = 0;
  for (auto _ : state) {
    cmds::DeduceTags(grid, true, *parsed, [&](int, const std::string&) { ++mismatches; });
  }
  if (mismatches != 0) state.SkipWithError("some names did not match");
  state.SetItemsProcessed(state.iterations() * kFiles);
}

void BM_DeduceFixedRule(benchmark::State& state) {
  BenchGrid grid = Files().grid;
  // No mismatch callback is passed, so unlike Deduce this run does not report names that fail to
  // match.
  for (auto _ : state) cmds::DeduceTags(grid, true);
  state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_DeduceFixedRule)->Unit(benchmark::kMillisecond);

void BM_DeducePatternTrackArtistTitle(benchmark::State& state) {
  Deduce(state, "%TR% - %A% - %T%");
}
BENCHMARK(BM_DeducePatternTrackArtistTitle)->Unit(benchmark::kMillisecond);

void BM_DeducePatternFourFields(benchmark::State& state) {
  // Splits the same names more finely: "1 - Artist 0 - Title 0" falls into 1, Artist, 0, Title and
  // 0.
  Deduce(state, "%TR% - %A% %ALB% - %CMNT% %T%");
}
BENCHMARK(BM_DeducePatternFourFields)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  mpeg::MpegModelStartup();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
