// SPDX-License-Identifier: GPL-3.0-or-later
// Full redraws of the page, the page scrolled by a row, and scan-outs of a
// frame, per display kind.
#include <benchmark/benchmark.h>

#include "display/display_driver.h"
#include "platform/bios/clock.h"
#include "platform/bus/interrupts.h"
#include "platform/video/video.h"
#include "shell/config.h"
#include "videotex/decoder.h"
#include "videotex/screen_model.h"

namespace {

// A page that uses every kind of cell: colours, mosaics, sizes.
void FillPage() {
  ResetScreenModel();
  for (int row = 1; row <= 24; ++row) {
    DecodeByte(0x1F);
    DecodeByte(static_cast<uint8_t>(0x40 + row));
    DecodeByte(0x41);
    DecodeByte(static_cast<uint8_t>(row % 3 == 0 ? 0x0E : 0x0F));
    for (int col = 0; col < 40; ++col) {
      if (col % 8 == 0) {
        DecodeByte(0x1B);
        DecodeByte(static_cast<uint8_t>(0x40 + (col / 8 + row) % 8));
      }
      DecodeByte(static_cast<uint8_t>(0x21 + (row * 7 + col) % 90));
    }
  }
}

void Setup(uint8_t kind, uint8_t columns) {
  ClockStart(ClockKind::Virtual);
  ResetInterrupts();
  VideoReset();
  SetDefaults();
  Config.columns = columns;
  Config.completeEmulation = true;
  SetDisplayMode(kind, columns);
  FillPage();
}

// The page drawn again over a cleared screen: every cell is drawn, none is
// left out for showing already what it should.
void BM_RedrawScreen(benchmark::State& state) {
  Setup(static_cast<uint8_t>(state.range(0)), static_cast<uint8_t>(state.range(1)));
  for (auto _ : state) {
    ClearWindow(1, 1, 40, 25, 0);
    RedrawScreen(true);
  }
  state.SetItemsProcessed(state.iterations() * 25 * 40);
  state.SetLabel("cells");
}

// Lines of 40 characters from the foot of the page on: in scroll mode
// (argument 1) each moves the page up, every cell changing; without it (0)
// they go round the page. At 9600 bit/s a service sends up to 24 such lines
// a second.
void BM_FullLines(benchmark::State& state) {
  Setup(static_cast<uint8_t>(state.range(0)), static_cast<uint8_t>(state.range(1)));
  FollowConnection(state.range(2) != 0, false);
  for (uint8_t b : {0x1F, 0x58, 0x41}) DecodeByte(b);  // row 24, column 1
  int n = 0;
  for (auto _ : state) {
    for (int col = 0; col < 40; ++col) DecodeByte(static_cast<uint8_t>(0x21 + (n + col) % 90));
    ++n;
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("lines");
}

void BM_ScanOut(benchmark::State& state) {
  Setup(static_cast<uint8_t>(state.range(0)), static_cast<uint8_t>(state.range(1)));
  RgbImage image;
  for (auto _ : state) {
    ScanOut(image);
    benchmark::DoNotOptimize(image.pixels.data());
  }
}

void Kinds(benchmark::internal::Benchmark* b) {
  for (int kind : {DisplayCga, DisplayEga, DisplayTexte, DisplayAmstrad})
    for (int columns : {40, 80}) b->Args({kind, columns});
  b->ArgNames({"kind", "columns"});
}

}  // namespace

BENCHMARK(BM_RedrawScreen)->Apply(Kinds);
BENCHMARK(BM_FullLines)->Apply([](benchmark::internal::Benchmark* b) {
  for (int kind : {DisplayCga, DisplayEga, DisplayTexte, DisplayAmstrad})
    for (int scroll : {0, 1}) b->Args({kind, 40, scroll});
  b->ArgNames({"kind", "columns", "scroll"});
});
BENCHMARK(BM_ScanOut)->Apply(Kinds);
BENCHMARK_MAIN();
