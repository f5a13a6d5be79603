// SPDX-License-Identifier: GPL-3.0-or-later
// A photograph made into a full page on one core: the JPEG read (reduced
// as the page allows), the cells chosen and written, in each dithering, and
// with redefinable characters; the page's size beside the time.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "picture/picture_cells.h"
#include "picture/picture_file.h"
#include "picture/picture_stream.h"
#include "support/picture_files.h"

namespace {

// A camera's picture size, 12 megapixels.
const std::string& Photo() {
  static const std::string jpeg = JpegBytes(PhotoLike(4000, 3000), 85);
  return jpeg;
}

void BM_PhotoToPage(benchmark::State& state) {
  PictureOptions options;
  options.dither = static_cast<PictureDither>(state.range(0));
  options.drcs = state.range(1) != 0;
  const auto cells = std::make_unique<PictureCells>();
  const auto plan = std::make_unique<PicturePlan>();
  size_t bytes = 0;
  for (auto _ : state) {
    RgbPicture picture;
    std::string error;
    if (!DecodePicture(Photo(), options, picture, error) || !ChooseCells(picture, options, *cells, *plan)) {
      state.SkipWithError(error.c_str());
      return;
    }
    bytes = EncodePicture(*plan).size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["page_bytes"] = double(bytes);
}

// The cells alone, from a picture already read at the page's size.
void BM_CellsOfAPage(benchmark::State& state) {
  const RgbPicture picture = PhotoLike(640, 480);
  PictureOptions options;
  options.drcs = state.range(0) != 0;
  const auto cells = std::make_unique<PictureCells>();
  const auto plan = std::make_unique<PicturePlan>();
  for (auto _ : state) {
    ChooseCells(picture, options, *cells, *plan);
    benchmark::DoNotOptimize(EncodePicture(*plan));
  }
}

}  // namespace

BENCHMARK(BM_PhotoToPage)
    ->ArgNames({"dither", "drcs"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({2, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CellsOfAPage)->ArgName("drcs")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
