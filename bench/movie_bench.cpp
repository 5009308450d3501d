// Movie encoding speed for every row of the back camera's video table: throughput as a multiple of
// real time, and frames lost when recording at real-time pace. compare_movie.sh runs the ffmpeg
// program on the same frames with the same settings for comparison.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include "app/camera/rules/ResolutionTables.h"
#include "platform/media/encoder_choice.h"
#include "platform/media/movie_writer.h"

namespace {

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

double processCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return seconds(u.ru_utime) + seconds(u.ru_stime);
}

std::string moviePath(const char* name) {
    return (std::filesystem::temp_directory_path() / (std::string(name) + "_" + std::to_string(getpid()) + ".mov"))
        .string();
}

media::MovieSettings settingsFor(int w, int h, int fps) {
    media::MovieSettings s;
    s.width = w;
    s.height = h;
    s.frameRate = fps;
    s.software = media::softwareEncoderFor(w, h, fps);  // as a recording of this size gets
    s.audio = false;  // the ffmpeg run it is compared with has no sound either
    return s;
}

// As fast as the encoder goes, over `seconds` of frames: the writer waits for room instead of
// dropping.
void encodeThroughput(benchmark::State& state, int w, int h, int fps, int seconds) {
    const int count = fps * seconds;
    const auto& pics = frames(w, h);
    const std::string path = moviePath("movie_bench_throughput");
    const double cpuBefore = processCpuSeconds();
    for (auto _ : state) {
        auto s = settingsFor(w, h, fps);
        s.waitWhenFull = true;
        media::MovieWriter writer(s);
        writer.start(path, {});
        for (int i = 0; i < count; ++i)
            writer.appendVideo(pics[static_cast<std::size_t>(i % kUniqueFrames)], i * 1'000'000'000LL / fps);
        auto r = writer.finishAndWait();
        if (!r.complete) state.SkipWithError(r.error.c_str());
        state.SetLabel(r.encoder);
    }
    const double cpu = processCpuSeconds() - cpuBefore;
    std::filesystem::remove(path);
    const double frames = static_cast<double>(count) * static_cast<double>(state.iterations());
    // On a shared machine the time per frame misleads; the CPU it took (all threads) does less so.
    state.counters["cpu_ms_per_frame"] = 1000 * cpu / frames;
    state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.counters["x_realtime"] = benchmark::Counter(frames / fps, benchmark::Counter::kIsRate);
}

// A recording fed at real-time pace with sound, as the camera does; frames the encoder could not
// take in time are dropped and counted.
void realTimeRecording(benchmark::State& state, int w, int h, int fps, int seconds) {
    const auto& pics = frames(w, h);
    const std::string path = moviePath("movie_bench_realtime");
    std::uint64_t dropped = 0;
    std::uint64_t written = 0;
    std::vector<std::int16_t> piece(960);
    for (auto _ : state) {
        auto s = settingsFor(w, h, fps);
        s.audio = true;
        media::MovieWriter writer(s);
        writer.start(path, {});
        const auto start = std::chrono::steady_clock::now();
        std::int64_t sample = 0;
        for (int i = 0; i < seconds * fps; ++i) {
            const std::int64_t at = i * 1'000'000'000LL / fps;
            std::this_thread::sleep_until(start + std::chrono::nanoseconds(at));
            writer.appendVideo(pics[static_cast<std::size_t>(i % kUniqueFrames)], at);
            while (sample * fps < static_cast<std::int64_t>(i + 1) * 48000) {
                for (auto& v : piece) v = static_cast<std::int16_t>(3000 * std::sin(sample++ * 2 * M_PI * 440 / 48000));
                writer.appendAudio(piece.data(), piece.size(), 48000, 1, (sample - 960) * 1'000'000'000LL / 48000);
            }
        }
        auto r = writer.finishAndWait();
        if (!r.complete) state.SkipWithError(r.error.c_str());
        dropped += r.framesDropped;
        written += r.framesWritten;
        state.SetLabel(r.encoder);
    }
    std::filesystem::remove(path);
    state.counters["dropped"] = static_cast<double>(dropped);
    state.counters["written"] = static_cast<double>(written);
}

// Every row of the back camera's video table, named "<kind>/WxH@fps".
void registerRows() {
    for (const camera::ResoRow& row : camera::resolutionVideoBackCandidates()) {
        const std::string name = std::to_string(row.SaveW) + "x" + std::to_string(row.SaveH) + "@" +
                                 std::to_string(row.SaveFps);
        benchmark::RegisterBenchmark(("EncodeThroughput/" + name).c_str(), encodeThroughput, row.SaveW, row.SaveH,
                                     row.SaveFps, 5)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(1);
        benchmark::RegisterBenchmark(("RealTimeRecording/" + name).c_str(), realTimeRecording, row.SaveW, row.SaveH,
                                     row.SaveFps, 30)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(1);
    }
}

// --raw-frames=FILE --size=WxH --count=N: writes the benchmark's frames as packed BGRA for ffmpeg.
// --ffmpeg-args --size=WxH --fps=N: prints the ffmpeg encoder options matching the recording's.
bool commandLineTask(int argc, char** argv) {
    std::string file;
    bool ffmpegArgs = false;
    int w = 0, h = 0, count = 0, fps = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--raw-frames=", 13) == 0) file = argv[i] + 13;
        if (std::strcmp(argv[i], "--ffmpeg-args") == 0) ffmpegArgs = true;
        if (std::strncmp(argv[i], "--size=", 7) == 0) std::sscanf(argv[i] + 7, "%dx%d", &w, &h);
        if (std::strncmp(argv[i], "--count=", 8) == 0) count = std::atoi(argv[i] + 8);
        if (std::strncmp(argv[i], "--fps=", 6) == 0) fps = std::atoi(argv[i] + 6);
    }
    if (ffmpegArgs) {
        const auto s = media::softwareEncoderFor(w, h, fps);
        std::printf("-c:v libx264 -preset %s -%s %d -threads %d", s.preset.c_str(), s.constantQuantiser ? "qp" : "crf",
                    s.quality, s.threads);
        if (!s.x264Params.empty()) std::printf(" -x264-params %s", s.x264Params.c_str());
        std::printf("\n");
        return true;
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
    if (commandLineTask(argc, argv)) return 0;
    registerRows();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
