// Thumbnail decoding: the DCT-scaled decode the library answers image requests with, against a
// full decode followed by a scale to the same size.
#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <vector>

#include "bench/sample_photo.h"
#include "platform/photos/image_scaling.h"

namespace {

// The 4032 x 3024 sample is encoded once, on the first call, and the same bytes are shared by
// every later call.
const std::vector<std::uint8_t>& sample() {
    static const auto jpeg = samplePhotoJpeg(4032, 3024);
    return jpeg;
}

void BM_ScaledDecode(benchmark::State& state) {
    const photos::PixelSize target{static_cast<int>(state.range(0)), static_cast<int>(state.range(0))};
    // This first call keeps the one-time encode out of the timed loop.
    sample();
    for (auto _ : state) {
        auto image = photos::decodeJpegForTarget(sample(), target, photos::ContentMode::AspectFill);
        benchmark::DoNotOptimize(image);
    }
}

void BM_FullDecodeThenScale(benchmark::State& state) {
    const photos::PixelSize target{static_cast<int>(state.range(0)), static_cast<int>(state.range(0))};
    sample();
    for (auto _ : state) {
        // With no target the whole picture is decoded, and `deliveredSize` gives the size the
        // scaled decode would deliver for the same target, so both benchmarks end at the same
        // dimensions.
        auto full = photos::decodeJpegForTarget(sample(), std::nullopt, photos::ContentMode::AspectFill);
        auto image = photos::scaleOpaqueImage(
            *full, photos::deliveredSize(full->width(), full->height(), target, photos::ContentMode::AspectFill));
        benchmark::DoNotOptimize(image);
    }
}

}  // namespace

// The argument is the side of a square target: 100 for a small thumbnail, 2000 for a large one.
BENCHMARK(BM_ScaledDecode)->Arg(100)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullDecodeThenScale)->Arg(100)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
