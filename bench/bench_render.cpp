// SPDX-License-Identifier: GPL-3.0-or-later
// korvane-render as a user runs it on the corpus's pages: to PNG on one core
// and on every core, in the PC's picture and the Minitel's; to text and JSON
// on one core; and ten copies of the corpus in one batch into one folder on
// every core and on one. Pages per second, and the peak memory of a process
// (the same for a batch ten times longer).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "corpus_at_hand.h"
#include "measured_run.h"

namespace {

namespace fs = std::filesystem;

void BM_RenderCorpus(benchmark::State& state) {
  if (!CorpusAtHand(state)) return;
  const bool oneCore = state.range(0) == 1;
  const char* look = state.range(1) == 1 ? "minitel" : "pc";
  std::vector<std::string> pages;
  for (const fs::path& page : CorpusFiles("pages")) pages.push_back(page.string());
  char pattern[] = "/tmp/korvane-render-XXXXXX";
  const std::string folder = mkdtemp(pattern);
  std::vector<std::string> arguments = {KORVANE_RENDER, "--look", look, "-o", "out"};
  arguments.insert(arguments.end(), pages.begin(), pages.end());
  double peak = 0;
  for (auto _ : state) {
    fs::remove_all(folder + "/out");
    const MeasuredRun run = RunMeasured(folder, arguments, oneCore ? FirstProcessor() : -1);
    if (run.exitCode != 0) state.SkipWithError("korvane-render failed");
    state.SetIterationTime(run.seconds);
    peak = std::max(peak, run.peakMib);
  }
  state.counters["pages_per_second"] =
      benchmark::Counter(double(pages.size() * state.iterations()), benchmark::Counter::kIsRate);
  state.counters["peak_process_mib"] = peak;
  state.SetLabel(std::string(oneCore ? "one core, " : "every core, ") + look + " picture");
  fs::remove_all(folder);
}

void BM_RenderFormat(benchmark::State& state) {
  if (!CorpusAtHand(state)) return;
  const char* format = state.range(0) == 0 ? "txt" : "json";
  std::vector<std::string> pages;
  for (const fs::path& page : CorpusFiles("pages")) pages.push_back(page.string());
  char pattern[] = "/tmp/korvane-render-XXXXXX";
  const std::string folder = mkdtemp(pattern);
  std::vector<std::string> arguments = {KORVANE_RENDER, "--format", format, "-o", "out"};
  arguments.insert(arguments.end(), pages.begin(), pages.end());
  for (auto _ : state) {
    fs::remove_all(folder + "/out");
    const MeasuredRun run = RunMeasured(folder, arguments, FirstProcessor());
    if (run.exitCode != 0) state.SkipWithError("korvane-render failed");
    state.SetIterationTime(run.seconds);
  }
  state.counters["pages_per_second"] =
      benchmark::Counter(double(pages.size() * state.iterations()), benchmark::Counter::kIsRate);
  state.SetLabel(std::string("one core, ") + format);
  fs::remove_all(folder);
}

// The copies are links of their own names in one folder, as a collection's
// pages are, and their outputs all go into one folder.
void BM_RenderBatch(benchmark::State& state) {
  if (!CorpusAtHand(state)) return;
  const bool oneCore = state.range(0) == 1;
  const int copies = int(state.range(1));
  char pattern[] = "/tmp/korvane-render-XXXXXX";
  const std::string folder = mkdtemp(pattern);
  fs::create_directory(folder + "/in");
  std::vector<std::string> arguments = {KORVANE_RENDER, "-o", "out"};
  for (int copy = 0; copy < copies; ++copy)
    for (const fs::path& page : CorpusFiles("pages")) {
      const std::string link = "in/" + std::to_string(copy) + "." + page.filename().string();
      fs::create_symlink(page, folder + "/" + link);
      arguments.push_back(link);
    }
  double peak = 0;
  for (auto _ : state) {
    fs::remove_all(folder + "/out");
    const MeasuredRun run = RunMeasured(folder, arguments, oneCore ? FirstProcessor() : -1);
    if (run.exitCode != 0) state.SkipWithError("korvane-render failed");
    state.SetIterationTime(run.seconds);
    peak = std::max(peak, run.peakMib);
  }
  state.counters["pages_per_second"] =
      benchmark::Counter(double((arguments.size() - 3) * state.iterations()), benchmark::Counter::kIsRate);
  state.counters["peak_process_mib"] = peak;
  state.SetLabel(std::string(oneCore ? "one core, " : "every core, ") + std::to_string(copies) +
                 (copies == 1 ? " corpus" : " corpora") + " into one folder");
  fs::remove_all(folder);
}

}  // namespace

BENCHMARK(BM_RenderFormat)
    ->ArgNames({"json"})
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderBatch)
    ->ArgNames({"cores", "copies"})
    ->Args({0, 10})
    ->Args({1, 10})
    ->Args({1, 1})
    ->Iterations(2)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderCorpus)
    ->ArgNames({"cores", "minitel"})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Iterations(3)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
