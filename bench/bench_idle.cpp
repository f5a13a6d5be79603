// CPU used by the program while it waits for a key in the main menu on the
// real clock, headless and in a window (on an X server of its own): the
// share of one core, from two runs that differ only in how long they wait,
// so that starting and ending count for nothing.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "measured_run.h"
#include "support/xvfb.h"

namespace {

constexpr int ShortWaitMs = 1000, LongWaitMs = 6000;

double CpuSeconds(const std::string& folder, const std::string& video, const std::string& display, int waitMs) {
  std::ofstream(folder + "/keys") << "{Enter}{Enter}{Esc}{wait " << waitMs << "}{Esc}{Esc}P";
  const MeasuredRun run =
      RunMeasured(folder, {KORVANE_BINARY, "--video", video, "--com2", "none", "--keys", "keys"}, -1, display);
  return run.exitCode == 0 ? run.cpuSeconds : -1;
}

void BM_IdleCpu(benchmark::State& state) {
  const bool window = state.range(0) == 1;
  char pattern[] = "/tmp/korvane-idle-XXXXXX";
  const std::string folder = mkdtemp(pattern);
  Xvfb* x = window ? new Xvfb : nullptr;
  const std::string display = x ? x->Display() : "";
  double share = 0;
  for (auto _ : state) {
    const double brief = CpuSeconds(folder, window ? "window" : "headless", display, ShortWaitMs);
    const double longer = CpuSeconds(folder, window ? "window" : "headless", display, LongWaitMs);
    if (brief < 0 || longer < 0 || (window && display.empty())) state.SkipWithError("korvane failed");
    share = (longer - brief) / ((LongWaitMs - ShortWaitMs) / 1000.0);
  }
  state.counters["core_share_percent"] = share * 100;
  state.SetLabel(window ? "window" : "headless");
  delete x;
  std::filesystem::remove_all(folder);
}

}  // namespace

BENCHMARK(BM_IdleCpu)
    ->ArgName("window")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
BENCHMARK_MAIN();
