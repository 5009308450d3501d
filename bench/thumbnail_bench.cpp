// Thumbnail decoding: the DCT-scaled decode the library answers image requests with, against a
// full decode followed by a scale to the same size.
#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <vector>

#include "platform/photos/image_scaling.h"

namespace {

std::vector<std::uint8_t> photo(int width, int height) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    // Smooth shading with a fine texture, closer to a photo than noise.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
            p[0] = static_cast<std::uint8_t>(x * 255 / width);
            p[1] = static_cast<std::uint8_t>(y * 255 / height);
            p[2] = static_cast<std::uint8_t>(128 + ((x ^ y) & 15));
            p[3] = 255;
        }
    }
    tjhandle h = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    tjCompress2(h, pixels.data(), width, width * 4, height, TJPF_BGRA, &jpeg, &size, TJSAMP_420, 90, 0);
    std::vector<std::uint8_t> out(jpeg, jpeg + size);
    tjFree(jpeg);
    tjDestroy(h);
    return out;
}

const std::vector<std::uint8_t>& sample() {
    static const auto jpeg = photo(4032, 3024);
    return jpeg;
}

void BM_ScaledDecode(benchmark::State& state) {
    const photos::PixelSize target{static_cast<int>(state.range(0)), static_cast<int>(state.range(0))};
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
        auto full = photos::decodeJpegForTarget(sample(), std::nullopt, photos::ContentMode::AspectFill);
        auto image = photos::scaleOpaqueImage(
            *full, photos::deliveredSize(full->width(), full->height(), target, photos::ContentMode::AspectFill));
        benchmark::DoNotOptimize(image);
    }
}

}  // namespace

BENCHMARK(BM_ScaledDecode)->Arg(100)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullDecodeThenScale)->Arg(100)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
