// Bytes of real pages decoded and drawn per second, EGA 40 columns, with
// complete and rapid emulation.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "display/display_driver.h"
#include "platform/bios/clock.h"
#include "platform/bus/interrupts.h"
#include "platform/video/video.h"
#include "shell/config.h"
#include "videotex/decoder.h"
#include "videotex/screen_model.h"

namespace {

const std::string& Corpus() {
  static std::string bytes = [] {
    std::string all;
    for (const char* folder : {"/corpus/pages", "/corpus/long"}) {
      std::vector<std::filesystem::path> files;
      for (const auto& e : std::filesystem::directory_iterator(std::string(KORVANE_SHARED_DIR) + folder))
        files.push_back(e.path());
      std::sort(files.begin(), files.end());
      for (const auto& f : files) {
        std::ifstream in(f, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        all += s.str();
      }
    }
    return all;
  }();
  return bytes;
}

void BM_DecodeCorpus(benchmark::State& state) {
  const std::string& corpus = Corpus();
  ClockStart(ClockKind::Virtual);
  ResetInterrupts();
  VideoReset();
  SetDefaults();
  Config.completeEmulation = state.range(0) != 0;
  SetDisplayMode(DisplayEga, 40);
  ResetScreenModel();
  const uint64_t points = InterruptPointCount();
  for (auto _ : state)
    for (unsigned char b : corpus) DecodeByte(b);
  state.counters["points_per_byte"] = double(InterruptPointCount() - points) / double(state.iterations() * corpus.size());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * corpus.size()));
  state.SetLabel(state.range(0) ? "complete emulation" : "rapid emulation");
}

}  // namespace

BENCHMARK(BM_DecodeCorpus)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
