// One photo from a sensor-sized BGRA frame: turned upright, mirrored, date-stamped and written as a
// JPEG with EXIF dates and GPS, against libjpeg-turbo encoding the same final picture alone.
// compare_photo.sh sets this against ImageMagick doing the same work.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <libyuv.h>
#include <turbojpeg.h>
#include <unistd.h>

#include "app/camera/photo/PhotoComposition.h"
#include "app/shared/common_image.h"
#include "platform/media/jpeg.h"
#include "platform/media/pixel_ops.h"

namespace {

const std::string kStamp = "2024/05/06 07:08";
// The next minute: a stamp that differs from the last photo's has to be drawn afresh.
const std::string kNextStamp = "2024/05/06 07:09";

// A frame with some texture, so the encoder has real work.
media::Image makeFrame(int w, int h) {
    media::Image img = media::Image::create(w, h);
    for (int y = 0; y < h; ++y) {
        std::uint8_t* p = img.row(y);
        for (int x = 0; x < w; ++x, p += 4) {
            p[0] = std::uint8_t(x * 255 / w);
            p[1] = std::uint8_t(y * 255 / h);
            p[2] = std::uint8_t((x ^ y) & 0xFF);
            p[3] = 255;
        }
    }
    return img;
}

media::JpegMetadata metadata() {
    media::JpegMetadata m;
    m.orientation = 1;
    m.dateTimeOriginal = m.dateTimeDigitized = "2024:05:06 07:08:09";
    m.gps = media::GpsPosition{35.681236, 139.767125, 40.0};
    return m;
}

// A selfie held upright: a quarter turn and the mirror, as the camera screen composes it.
const camera::PhotoPlan kPlan{90, true, std::nullopt, std::nullopt};

media::BandedImage compose(const media::Image& frame, const std::string& stamp = kStamp) {
    return camera::photoBands(frame, kPlan, stamp);
}

std::filesystem::path outputPath() {
    return std::filesystem::temp_directory_path() / ("photo_bench_" + std::to_string(::getpid()) + ".jpg");
}

// range(2) 0: every photo in the same minute, as in a burst (the stamp is drawn once); 1: each
// photo in a new minute (the stamp is drawn for every photo).
void BM_PhotoComposeAndWrite(benchmark::State& state) {
    const media::Image frame = makeFrame(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const bool newMinute = state.range(2) != 0;
    const auto path = outputPath();
    const media::JpegMetadata meta = metadata();
    // One photo before timing: font set-up and the first touch of the picture buffers happen once
    // per process, not per photo.
    if (!common::subPhotoFileSave(compose(frame), meta, path)) state.SkipWithError("write failed");
    bool odd = false;
    for (auto _ : state) {
        odd = !odd;
        const std::string& stamp = newMinute && odd ? kNextStamp : kStamp;
        if (!common::subPhotoFileSave(compose(frame, stamp), meta, path)) state.SkipWithError("write failed");
    }
    state.SetLabel(newMinute ? "stamp drawn for each photo" : "stamp drawn once");
    std::filesystem::remove(path);
}

void BM_EncodeOnly(benchmark::State& state) {
    const media::Image photo = media::materialize(compose(makeFrame(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)))));
    tjhandle handle = tjInitCompress();
    for (auto _ : state) {
        unsigned char* out = nullptr;
        unsigned long size = 0;
        if (tjCompress2(handle, photo.data(), photo.width(), photo.stride(), photo.height(), TJPF_BGRA, &out, &size,
                        TJSAMP_420, media::kJpegQuality, 0) != 0)
            state.SkipWithError("encode failed");
        benchmark::DoNotOptimize(out);
        tjFree(out);
    }
    tjDestroy(handle);
}

// The steps alone, to see where the time goes: the whole picture placed, the stamp drawn afresh
// (font fitting and drawing), the writer on an already placed picture, and the turn with the
// mirror in one pass against libyuv's turn.
void BM_Steps(benchmark::State& state) {
    const media::Image frame = makeFrame(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const int step = static_cast<int>(state.range(2));
    const media::Image placed = camera::composePhoto(frame, kPlan, std::nullopt);
    media::Image target = placed.clone();
    const media::JpegMetadata meta = metadata();
    const auto path = outputPath();
    benchmark::DoNotOptimize(compose(frame));
    for (auto _ : state) {
        switch (step) {
            case 0: benchmark::DoNotOptimize(camera::composePhoto(frame, kPlan, std::nullopt)); break;
            case 1:
                benchmark::DoNotOptimize(common::dateStampOverlay(frame.height(), frame.width(), kStamp, 1, true));
                benchmark::DoNotOptimize(common::dateStampOverlay(frame.height(), frame.width(), kNextStamp, 1, true));
                break;
            case 2: benchmark::DoNotOptimize(common::subPhotoFileSave(placed, meta, path)); break;
            case 3: benchmark::DoNotOptimize(media::placeRegion(frame, {media::Turn::Counterclockwise90, true}, 0, 0, target)); break;
            case 4:
                benchmark::DoNotOptimize(libyuv::ARGBRotate(frame.data(), frame.stride(), target.data(), target.stride(),
                                                            frame.width(), -frame.height(), libyuv::kRotate270));
                break;
        }
    }
    std::filesystem::remove(path);
    const char* labels[] = {"place whole", "two stamps drawn", "write placed picture", "turn and mirror in one pass",
                            "libyuv turn of the flipped frame"};
    state.SetLabel(labels[step]);
}

// The least time of the repetitions: on a shared machine the other figures carry its noise.
double least(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }

}  // namespace

BENCHMARK(BM_PhotoComposeAndWrite)
    ->Args({4032, 3024, 0})
    ->Args({3264, 2448, 0})
    ->Args({4032, 3024, 1})
    ->Args({3264, 2448, 1})->Unit(benchmark::kMillisecond)->ComputeStatistics("min", least);
BENCHMARK(BM_EncodeOnly)->Args({4032, 3024})->Args({3264, 2448})->Unit(benchmark::kMillisecond)->ComputeStatistics("min", least);
BENCHMARK(BM_Steps)->Args({4032, 3024, 0})->Args({4032, 3024, 1})->Args({4032, 3024, 2})->Args({4032, 3024, 3})->Args({4032, 3024, 4})->Unit(benchmark::kMillisecond)->ComputeStatistics("min", least);

BENCHMARK_MAIN();
