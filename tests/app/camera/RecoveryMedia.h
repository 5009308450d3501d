/*
 * Builds small media files for the recovery tests: an in-memory JPEG of one flat colour, a helper
 * that writes raw bytes to disk, and a short movie made by the external ffmpeg program. The movie
 * is generated into a temporary path named by the process id and then copied to each requested
 * destination, so once it exists later calls only pay for the copy.
 */
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "platform/media/image.h"
#include "platform/media/jpeg.h"
#include "tests/support/run_program.h"

namespace camera::testing {

// A small JPEG of one colour.
inline std::vector<std::uint8_t> smallJpeg(std::uint8_t shade = 90, int width = 64, int height = 48) {
    // The shade is the only channel value the caller can vary; the other two passed to fill are
    // fixed at 120 and 200.
    media::Image img = media::Image::create(width, height);
    img.fill(shade, 120, 200);
    std::vector<std::uint8_t> bytes;
    // Encodes straight into memory with default writer options; no file is touched.
    media::JpegWriter().toMemory(img, {}, bytes);
    return bytes;
}

inline void writeBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary);
    // Binary mode and a single write of the whole vector keep every byte as given; the stream
    // closes when out leaves scope.
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A one-second 64 x 64 H.264 movie, made once with the ffmpeg program and copied where asked;
// false when either step failed.
[[nodiscard]] inline bool smallMovie(const std::filesystem::path& file) {
    // Static, so the path is computed once per process; the pid in the name keeps test processes
    // running side by side from sharing one file.
    static const std::filesystem::path made =
        std::filesystem::temp_directory_path() / ("tarvo-movie-" + std::to_string(::getpid()) + ".mov");
    // ffmpeg runs only while the file is absent; a nonzero exit code makes the call return false,
    // and a later call tries again only if the file still does not exist.
    if (!std::filesystem::exists(made) &&
        test_support::runProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                  "testsrc=duration=1:size=64x64:rate=10", "-c:v", "libx264", "-pix_fmt", "yuv420p",
                                  made.string()}) != 0) {
        return false;
    }
    std::error_code ec;
    // overwrite_existing lets a test reuse a destination; the error_code overload reports failure
    // through ec instead of throwing.
    std::filesystem::copy_file(made, file, std::filesystem::copy_options::overwrite_existing, ec);
    return !ec;
}

}  // namespace camera::testing
