// One photo from a sensor-sized BGRA frame: turned upright, mirrored, date-stamped and written as a
// JPEG with EXIF dates and GPS, against libjpeg-turbo encoding the same final picture alone.
// compare_photo.sh sets this against ImageMagick doing the same work.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <turbojpeg.h>
#include <unistd.h>

#include "app/shared/common_image.h"
#include "platform/media/jpeg.h"

namespace {

const std::string kStamp = "2024/05/06 07:08";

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

media::Image compose(const media::Image& frame) {
    auto turned = common::rotateImage(frame, 90);
    media::Image mirrored = common::photoInversion(*turned);
    return common::photoAndText(std::move(mirrored), kStamp, 1, true);
}

std::filesystem::path outputPath() {
    return std::filesystem::temp_directory_path() / ("photo_bench_" + std::to_string(::getpid()) + ".jpg");
}

void BM_PhotoComposeAndWrite(benchmark::State& state) {
    const media::Image frame = makeFrame(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const auto path = outputPath();
    const media::JpegMetadata meta = metadata();
    // One photo before timing: font set-up and the first touch of the picture buffers happen once
    // per process, not per photo.
    if (!common::subPhotoFileSave(compose(frame), meta, path)) state.SkipWithError("write failed");
    for (auto _ : state) {
        const media::Image photo = compose(frame);
        if (!common::subPhotoFileSave(photo, meta, path)) state.SkipWithError("write failed");
    }
    std::filesystem::remove(path);
}

void BM_EncodeOnly(benchmark::State& state) {
    const media::Image photo = compose(makeFrame(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))));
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

// The steps alone, to see where the time goes.
void BM_Steps(benchmark::State& state) {
    const media::Image frame = makeFrame(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const int step = static_cast<int>(state.range(2));
    const media::Image turned = *common::rotateImage(frame, 90);
    benchmark::DoNotOptimize(common::photoAndText(turned, kStamp, 1, true));
    for (auto _ : state) {
        switch (step) {
            case 0: benchmark::DoNotOptimize(common::rotateImage(frame, 90)); break;
            case 1: benchmark::DoNotOptimize(common::photoInversion(turned)); break;
            case 2: benchmark::DoNotOptimize(common::photoAndText(turned, kStamp, 1, true)); break;
        }
    }
    state.SetLabel(step == 0 ? "turn" : step == 1 ? "mirror" : "stamp");
}

}  // namespace

BENCHMARK(BM_PhotoComposeAndWrite)->Args({4032, 3024})->Args({3264, 2448})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeOnly)->Args({4032, 3024})->Args({3264, 2448})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Steps)->Args({4032, 3024, 0})->Args({4032, 3024, 1})->Args({4032, 3024, 2})->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
