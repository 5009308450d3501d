#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include <libyuv.h>

#include "platform/capture/synthetic/scene.h"
#include "platform/media/image.h"

namespace {

// The synthetic scene at the benchmark's width and height, and the frame it is drawn into.
struct SceneFrame {
    explicit SceneFrame(const benchmark::State& state)
        : img(media::Image::create(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)))) {
        scene.width = img.width();
        scene.height = img.height();
    }
    capture::SceneRenderer renderer;
    capture::SceneState scene;
    media::Image img;
};

// One synthetic frame with the scene changing every frame (the zoom moves), so the whole picture
// is drawn each time: the worst case of a ramp.
void BM_SyntheticFrameFullRedraw(benchmark::State& state) {
    SceneFrame f(state);
    auto& [renderer, scene, img] = f;
    std::uint64_t index = 0;
    for (auto _ : state) {
        scene.zoomFactor = 1.0 + static_cast<double>(index % 100) / 100.0;
        scene.magnification = scene.zoomFactor;
        renderer.render(img, scene, index++, false);
        benchmark::DoNotOptimize(img.data());
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * img.byteSize());
}
BENCHMARK(BM_SyntheticFrameFullRedraw)->Args({3840, 2160})->Args({4032, 3024})->Unit(benchmark::kMillisecond);

// A still scene: only the frame code and the moving marker are redrawn.
void BM_SyntheticFrameStillScene(benchmark::State& state) {
    SceneFrame f(state);
    auto& [renderer, scene, img] = f;
    renderer.render(img, scene, 0, false);
    std::uint64_t index = 1;
    for (auto _ : state) {
        renderer.render(img, scene, index++, true);
        benchmark::DoNotOptimize(img.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SyntheticFrameStillScene)->Args({3840, 2160})->Args({4032, 3024})->Unit(benchmark::kMillisecond);

struct Planes {
    int w, h;
    std::vector<std::uint8_t> y, uv, yuyv;
    media::Image out = media::Image::create(w, h);
    Planes(int width, int height)
        : w(width), h(height), y(static_cast<std::size_t>(width) * height, 90),
          uv(static_cast<std::size_t>(width) * height / 2, 128), yuyv(static_cast<std::size_t>(width) * height * 2, 100) {}
};

void BM_NV12ToBGRA(benchmark::State& state) {
    Planes p(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        // libyuv's ARGB is B, G, R, A in memory: our BGRA.
        libyuv::NV12ToARGB(p.y.data(), p.w, p.uv.data(), p.w, p.out.data(), p.out.stride(), p.w, p.h);
        benchmark::DoNotOptimize(p.out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * p.out.byteSize());
}
BENCHMARK(BM_NV12ToBGRA)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);

void BM_YUYVToBGRA(benchmark::State& state) {
    Planes p(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        libyuv::YUY2ToARGB(p.yuyv.data(), p.w * 2, p.out.data(), p.out.stride(), p.w, p.h);
        benchmark::DoNotOptimize(p.out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * p.out.byteSize());
}
BENCHMARK(BM_YUYVToBGRA)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);

// The floor: copying a BGRA frame of the same size.
void BM_MemcpyBGRA(benchmark::State& state) {
    Planes p(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    media::Image src = media::Image::create(p.w, p.h);
    for (auto _ : state) {
        std::memcpy(p.out.data(), src.data(), src.byteSize());
        benchmark::DoNotOptimize(p.out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * p.out.byteSize());
}
BENCHMARK(BM_MemcpyBGRA)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
