#pragma once

#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/media/image.h"
#include "platform/media/jpeg.h"

extern char** environ;

namespace camera::testing {

// A small JPEG of one colour.
inline std::vector<std::uint8_t> smallJpeg(std::uint8_t shade = 90, int width = 64, int height = 48) {
    media::Image img = media::Image::create(width, height);
    img.fill(shade, 120, 200);
    std::vector<std::uint8_t> bytes;
    media::JpegWriter().toMemory(img, {}, bytes);
    return bytes;
}

inline void writeBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Runs a program from an argument vector; its exit code, -1 when it did not exit normally.
inline int runArgv(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A one-second 64 x 64 H.264 movie, made once with the ffmpeg program and copied.
inline void smallMovie(const std::filesystem::path& file) {
    static const std::filesystem::path made =
        std::filesystem::temp_directory_path() / ("tarvo-recov-movie-" + std::to_string(getpid()) + ".mov");
    if (!std::filesystem::exists(made)) {
        ASSERT_EQ(runArgv({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=duration=1:size=64x64:rate=10",
                           "-c:v", "libx264", "-pix_fmt", "yuv420p", made.string()}),
                  0)
            << "ffmpeg failed";
    }
    std::filesystem::copy_file(made, file, std::filesystem::copy_options::overwrite_existing);
}

}  // namespace camera::testing
