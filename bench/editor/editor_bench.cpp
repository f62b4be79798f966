// Run with QT_QPA_PLATFORM=offscreen. Each benchmark builds its files in a temporary folder:
// copies of an encoder fixture with an ID3v1 tag, or with an ID3v2.3 tag of seven text frames
// and an ID3v1 tag. MERLIVA_BENCH_FILES sets how many (10,000 unless told; fewer for callgrind).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CellGrid.h"
#include "GridModel.h"
#include "ModalSeam.h"
#include "ScratchFiles.h"
#include "U_princ.h"
#include "id3v2/Id3v2Reader.h"
#include "mpegmodel/MpegModel.h"

namespace {

constexpr int kMostRows = 65533;

const int kFiles = [] {
  const char* told = std::getenv("MERLIVA_BENCH_FILES");
  return told != nullptr && std::atoi(told) > 0 ? std::atoi(told) : 10000;
}();

class Corpus {
 public:
  Corpus(const char* fixture, int count) {
    const std::string bytes = testsupport::ReadFile(fixture);
    for (int i = 0; i < count; ++i) {
      const std::string path = folder_.File("song " + std::to_string(i) + ".mp3");
      testsupport::WriteFile(path, bytes);
      paths_.push_back(path);
      names_ << QString::fromStdString(path);
    }
  }
  const std::vector<std::string>& Paths() const { return paths_; }
  const QStringList& Names() const { return names_; }

 private:
  testsupport::TempDir folder_;
  std::vector<std::string> paths_;
  QStringList names_;
};

const Corpus& Files() {
  static const Corpus corpus(MERLIVA_FIXTURE, kFiles);
  return corpus;
}

const Corpus& FilesWithId3v2() {
  static const Corpus corpus(MERLIVA_ID3V2_FIXTURE, kFiles);
  return corpus;
}

double Seconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Wall and processor time of `work`: on a busy machine the processor time of this thread (the
// system calls included) varies far less than the wall time.
struct Times {
  double wall = 1e9, cpu = 1e9;
  void Keep(const std::function<void()>& work) {
    const double cpuStart = ThreadCpuSeconds();
    wall = std::min(wall, Seconds(work));
    cpu = std::min(cpu, ThreadCpuSeconds() - cpuStart);
  }
};

void LoadThroughWindow(TF_princ& window, const QStringList& names) {
  window.AddDroppedFiles(names);
  while (window.RowCount(window.SGListeMP3()) < names.size() + 2) QApplication::processEvents();
}

double ResidentMegabytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0;
}

// The bare analysis of every file, as the window's load does it minus the list.
void BM_BareAnalysis(benchmark::State& state) {
  const Corpus& corpus = Files();
  mpeg::TMPEGAudio audio;
  for (auto _ : state) {
    for (const std::string& path : corpus.Paths()) {
      audio.AssignFileName(path);
      benchmark::DoNotOptimize(audio.Data().Title.size());
    }
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_BareAnalysis)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

// Loading the files as if dropped on the list, the window shown. "ratio" compares the fastest
// load with the fastest bare work on the same files, each measured right after the other in
// every round, so that other work on the machine weighs on both alike.
void LoadAgainstBare(benchmark::State& state, const Corpus& corpus,
                     const std::function<void(mpeg::TMPEGAudio&, const std::string&)>& bare) {
  Times window, alone;
  for (auto _ : state) {
    state.PauseTiming();
    auto form = std::make_unique<TF_princ>();
    form->show();
    QApplication::processEvents();
    state.ResumeTiming();
    window.Keep([&] { LoadThroughWindow(*form, corpus.Names()); });
    state.PauseTiming();
    form.reset();
    mpeg::TMPEGAudio audio;
    alone.Keep([&] {
      for (const std::string& path : corpus.Paths()) bare(audio, path);
    });
    state.ResumeTiming();
  }
  state.counters["window_ms"] = window.wall * 1000;
  state.counters["bare_ms"] = alone.wall * 1000;
  state.counters["ratio"] = window.wall / alone.wall;
  state.counters["cpu_ratio"] = window.cpu / alone.cpu;
  state.SetItemsProcessed(state.iterations() * kFiles);
}

// Files without an ID3v2 tag: against the bare analysis.
void BM_LoadThroughWindow(benchmark::State& state) {
  LoadAgainstBare(state, Files(), [](mpeg::TMPEGAudio& audio, const std::string& path) {
    audio.AssignFileName(path);
  });
}
BENCHMARK(BM_LoadThroughWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(7);

// Files with an ID3v2 tag: against the bare analysis plus the reading of the tag.
void BM_LoadThroughWindowId3v2(benchmark::State& state) {
  LoadAgainstBare(state, FilesWithId3v2(), [](mpeg::TMPEGAudio& audio, const std::string& path) {
    audio.AssignFileName(path);
    benchmark::DoNotOptimize(id3v2::ReadFile(path, audio.Id3v2Length()));
  });
}
BENCHMARK(BM_LoadThroughWindowId3v2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(7);

// A quarter, half and all of the largest list the window is meant for; run each size alone
// (--benchmark_filter=BM_FullList/16383/) to read its resident size: it should grow in step.
void BM_FullList(benchmark::State& state) {
  const Corpus& corpus = Files();
  QStringList names;
  for (int i = 0; i < state.range(0); ++i) names << corpus.Names()[i % kFiles];
  for (auto _ : state) {
    TF_princ form;
    form.show();
    LoadThroughWindow(form, names);
    state.counters["rss_MB"] = ResidentMegabytes();
  }
}
BENCHMARK(BM_FullList)
    ->Arg(kMostRows / 4)
    ->Arg(kMostRows / 2)
    ->Arg(kMostRows)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

// Sorting the largest list by each column in turn, as a click on its title does. The rows hold
// varied texts (numbers, accents, letter case) so that the collation has work to do.
void BM_SortLargestList(benchmark::State& state) {
  const int column = static_cast<int>(state.range(0));
  static const char* const kWords[] = {"Zoé",     "élan",  "Élodie", "abc", "Abc",
                                       "chanson", "Ça va", "œuvre",  "10",  "2"};
  TCellGrid grid;  // the view's relayout counts too
  grid.SetRowHeadersShown(true);
  grid.show();
  TGridModel& model = *grid.Model();
  model.SetColumnCount(cmds::kColumnCount);
  model.SetRowCount(kMostRows + 1);
  for (int row = 0; row < kMostRows; ++row) {
    QStringList cells;
    for (int c = 0; c < cmds::kColumnCount; ++c) {
      cells << QString::fromUtf8(kWords[(row * 7 + c * 3) % 10]) + QString::number(row % 997);
    }
    model.SetRow(row, cells);
  }
  QApplication::processEvents();  // the first layout of the rows is not part of sorting
  Qt::SortOrder order = Qt::AscendingOrder;
  for (auto _ : state) {
    model.SortFileRows(column, order);
    QApplication::processEvents();
    order = order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
  }
  state.SetItemsProcessed(state.iterations() * kMostRows);
}
BENCHMARK(BM_SortLargestList)
    ->DenseRange(0, cmds::kColumnCount - 1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Writing every row while a timer asks for 5 ms ticks: "max_gap_ms" is the longest time the
// window went without handling its events.
void BM_WriteResponsiveness(benchmark::State& state) {
  const Corpus& corpus = Files();
  TF_princ form;
  form.show();
  LoadThroughWindow(form, corpus.Names());
  double longest = 0;
  for (auto _ : state) {
    QElapsedTimer sinceTick;
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
      longest = std::max(longest, double(sinceTick.nsecsElapsed()) / 1e6);
      sinceTick.start();
    });
    ticker.start();
    sinceTick.start();
    form.B_ecritClick();
    longest = std::max(longest, double(sinceTick.nsecsElapsed()) / 1e6);
    ticker.stop();
  }
  state.counters["max_gap_ms"] = longest;
  state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_WriteResponsiveness)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  mpeg::MpegModelStartup();
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("MerlivaID3"));
  // Under callgrind time runs some fifty times slower: MERLIVA_BENCH_PUMP_MS keeps the window
  // from handling its events every few rows there, as it never does at full speed.
  if (const char* pump = std::getenv("MERLIVA_BENCH_PUMP_MS"))
    TF_princ::SetPumpInterval(std::atoi(pump));
  // A missing file would ask; nothing here should, and nothing may wait for a user.
  modal::SetRunner([](QDialog&) { return 0; });
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
