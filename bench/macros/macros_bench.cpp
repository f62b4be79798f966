/*
 * Times how a macro template expands on one analysed record, and sets beside it a full analysis, a
 * genre setter and a registry lookup. The expansion benchmarks and the setter share the record
 * that AnalysedRecord builds, while the analysis benchmark works on its own. The setter benchmark
 * leaves its last genre in the shared record, so a benchmark that runs after it expands that genre
 * and not the file's.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "mpegmodel/MpegModel.h"

namespace {

using mpeg::MacroRegistry;
using mpeg::TMacroKind;
using mpeg::TMPEGAudio;

const std::string kFixture = std::string(MERLIVA_FIXTURES) + "/l3-mpeg1-cbr128-js-id3v1.mp3";
const std::string kOneLine = "%GA,T% - %GT,T% (%DF,T%, %BR,T% kbit/s)";

// Every record macro of the catalogue, once each, with its default options.
std::string EveryRecordMacro(int& count) {
  std::string tmpl;
  count = 0;
  for (int i = 0; i < MacroRegistry().Count(); ++i) {
    if (MacroRegistry().Items(i).Kind != TMacroKind::mkRecord) continue;
    tmpl += "%" + MacroRegistry().Items(i).ShortName + "%";
    ++count;
  }
  return tmpl;
}

TMPEGAudio& AnalysedRecord() {
  // The static is built on the first call. Callers fetch the reference before their timed loop, so
  // the analysis stays out of their figures.
  static TMPEGAudio record = [] {
    TMPEGAudio r;
    r.OnOpenError = nullptr;
    r.AssignFileName(kFixture);
    return r;
  }();
  return record;
}

void BM_ExpandEveryRecordMacro(benchmark::State& state) {
  int count = 0;
  const std::string tmpl = EveryRecordMacro(count);
  const TMPEGAudio& record = AnalysedRecord();
  for (auto _ : state) benchmark::DoNotOptimize(record.ExpandMacros(tmpl));
  // Counts macros, not templates: 10 iterations over a template of 50 macros are 500 items.
  state.SetItemsProcessed(state.iterations() * count);
  state.counters["macros"] = count;
}
BENCHMARK(BM_ExpandEveryRecordMacro);

void BM_ExpandOneLine(benchmark::State& state) {
  const TMPEGAudio& record = AnalysedRecord();
  for (auto _ : state) benchmark::DoNotOptimize(record.ExpandMacros(kOneLine));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ExpandOneLine);

// The same line read once, as show, rename and export use it for many files.
void BM_ExpandOneLineReadOnce(benchmark::State& state) {
  const TMPEGAudio& record = AnalysedRecord();
  // Built outside the loop, so the timing holds the expansion alone, whereas BM_ExpandOneLine
  // hands over the raw text each time.
  const mpeg::TMacroTemplate tmpl(kOneLine);
  for (auto _ : state) benchmark::DoNotOptimize(tmpl.Expand(record));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ExpandOneLineReadOnce);

// The yardstick for the one-line template: analysing the same file.
void BM_AnalyseFixture(benchmark::State& state) {
  TMPEGAudio record;
  record.OnOpenError = nullptr;
  for (auto _ : state) {
    record.AssignFileName(kFixture);
    benchmark::DoNotOptimize(record.Data().Duration);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AnalyseFixture);

// What every setter pays for its refresh when the record has no template.
void BM_EmptyTemplateRefresh(benchmark::State& state) {
  TMPEGAudio& record = AnalysedRecord();
  // Unsigned and 8 bits wide, so it wraps from 255 to 0 and the setter gets a new value on each
  // call.
  std::uint8_t genre = 0;
  for (auto _ : state) record.SetGenreNr(genre++);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EmptyTemplateRefresh);

void BM_FindByName(benchmark::State& state) {
  const char* names[] = {"FileName", "tn", "GroupLengthKBComma", "nothing"};
  std::size_t i = 0;
  // The 4 is the length of names and must change with it.
  for (auto _ : state) benchmark::DoNotOptimize(MacroRegistry().Find(names[i++ % 4]));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindByName);

}  // namespace

BENCHMARK_MAIN();
