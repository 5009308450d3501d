// Movie encoding speed: throughput as a multiple of real time, and frames lost when recording at
// real-time pace. compare_movie.sh runs the ffmpeg program on the same frames for comparison.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/media/encoder_choice.h"
#include "platform/media/movie_writer.h"

namespace {

constexpr int kFps = 30;
constexpr int kUniqueFrames = 16;

// A textured scene panning a few pixels a frame: something like what a camera sees, so the
// encoder has real work (flat colours would make it look far faster than it is).
media::Image sceneFrame(int w, int h, int n) {
    media::Image img = media::Image::create(w, h);
    const int pan = n * 6;
    for (int y = 0; y < h; ++y) {
        std::uint8_t* p = img.row(y);
        for (int x = 0; x < w; ++x, p += 4) {
            const int sx = x + pan;
            const unsigned hash = static_cast<unsigned>(sx * 73856093) ^ static_cast<unsigned>(y * 19349663);
            const int noise = static_cast<int>((hash >> 13) & 15);
            const int shade = static_cast<int>(100 + 60 * std::sin(sx * 0.01) * std::cos(y * 0.013));
            p[0] = static_cast<std::uint8_t>(std::clamp(shade + noise, 0, 255));
            p[1] = static_cast<std::uint8_t>(std::clamp(shade + 20 + noise, 0, 255));
            p[2] = static_cast<std::uint8_t>(std::clamp((sx / 40 % 2 ? 180 : 90) + noise, 0, 255));
            p[3] = 255;
        }
    }
    return img;
}

const std::vector<media::Image>& frames(int w, int h) {
    static std::map<std::pair<int, int>, std::vector<media::Image>> cache;
    auto& f = cache[{w, h}];
    if (f.empty())
        for (int i = 0; i < kUniqueFrames; ++i) f.push_back(sceneFrame(w, h, i));
    return f;
}

std::string moviePath(const char* name) {
    return (std::filesystem::temp_directory_path() / (std::string(name) + "_" + std::to_string(getpid()) + ".mov"))
        .string();
}

media::MovieSettings settingsFor(int w, int h) {
    media::MovieSettings s;
    s.width = w;
    s.height = h;
    s.frameRate = kFps;
    s.preset = media::encoderPresetFor(w, h, kFps);  // as a recording of this size gets
    s.audio = false;  // the ffmpeg run it is compared with has no sound either
    return s;
}

// As fast as the encoder goes: the writer waits for room instead of dropping.
void BM_EncodeThroughput(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0));
    const int h = static_cast<int>(state.range(1));
    const int count = static_cast<int>(state.range(2));
    const auto& pics = frames(w, h);
    const std::string path = moviePath("movie_bench_throughput");
    for (auto _ : state) {
        auto s = settingsFor(w, h);
        s.waitWhenFull = true;
        media::MovieWriter writer(s);
        writer.start(path, {});
        for (int i = 0; i < count; ++i)
            writer.appendVideo(pics[static_cast<std::size_t>(i % kUniqueFrames)], i * 1'000'000'000LL / kFps);
        auto r = writer.finishAndWait();
        if (!r.complete) state.SkipWithError(r.error.c_str());
    }
    std::filesystem::remove(path);
    const double frames = static_cast<double>(count) * static_cast<double>(state.iterations());
    state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.counters["x_realtime"] = benchmark::Counter(frames / kFps, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EncodeThroughput)
    ->Args({1920, 1080, 150})
    ->Args({3840, 2160, 60})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

// A recording fed at real-time pace with sound, as the camera does; frames the encoder could not
// take in time are dropped and counted.
void BM_RealTimeRecording(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0));
    const int h = static_cast<int>(state.range(1));
    const int seconds = static_cast<int>(state.range(2));
    const auto& pics = frames(w, h);
    const std::string path = moviePath("movie_bench_realtime");
    std::uint64_t dropped = 0;
    std::vector<std::int16_t> piece(960);
    for (auto _ : state) {
        auto s = settingsFor(w, h);
        s.audio = true;
        media::MovieWriter writer(s);
        writer.start(path, {});
        const auto start = std::chrono::steady_clock::now();
        std::int64_t sample = 0;
        for (int i = 0; i < seconds * kFps; ++i) {
            std::this_thread::sleep_until(start + std::chrono::nanoseconds(i * 1'000'000'000LL / kFps));
            writer.appendVideo(pics[static_cast<std::size_t>(i % kUniqueFrames)], i * 1'000'000'000LL / kFps);
            while (sample * kFps < static_cast<std::int64_t>(i + 1) * 48000) {
                for (auto& v : piece) v = static_cast<std::int16_t>(3000 * std::sin(sample++ * 2 * M_PI * 440 / 48000));
                writer.appendAudio(piece.data(), piece.size(), 48000, 1,
                                   (sample - 960) * 1'000'000'000LL / 48000);
            }
        }
        auto r = writer.finishAndWait();
        if (!r.complete) state.SkipWithError(r.error.c_str());
        dropped += r.framesDropped;
    }
    std::filesystem::remove(path);
    state.counters["dropped"] = static_cast<double>(dropped);
}
BENCHMARK(BM_RealTimeRecording)->Args({1920, 1080, 30})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// --raw-frames=FILE --size=WxH --count=N: writes the benchmark's frames as packed BGRA for ffmpeg.
bool writeRawFrames(int argc, char** argv) {
    std::string file;
    int w = 0, h = 0, count = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--raw-frames=", 13) == 0) file = argv[i] + 13;
        if (std::strncmp(argv[i], "--size=", 7) == 0) std::sscanf(argv[i] + 7, "%dx%d", &w, &h);
        if (std::strncmp(argv[i], "--count=", 8) == 0) count = std::atoi(argv[i] + 8);
    }
    if (file.empty()) return false;
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out || w <= 0 || h <= 0 || count <= 0) {
        std::fprintf(stderr, "movie_bench: cannot write %s (need --size=WxH --count=N)\n", file.c_str());
        std::exit(1);
    }
    const auto& pics = frames(w, h);
    for (int i = 0; i < count; ++i) {
        const auto& img = pics[static_cast<std::size_t>(i % kUniqueFrames)];
        for (int y = 0; y < h; ++y) std::fwrite(img.row(y), 4, static_cast<std::size_t>(w), out);
    }
    std::fclose(out);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (writeRawFrames(argc, argv)) return 0;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
