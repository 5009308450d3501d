#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/serial_queue.h"
#include "platform/photos/library.h"

namespace photos::test {

// A fresh folder, removed with everything in it at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A w x h JPEG of a colour ramp; with an EXIF DateTimeOriginal when one is given.
std::vector<std::uint8_t> encodeJpeg(int width, int height, const std::string& dateTimeOriginal = {});

struct ProgramResult {
    int exitCode = -1;
    std::string output;
};
// Runs a program from an argument vector (no shell) and collects its standard output.
ProgramResult runProgram(const std::vector<std::string>& argv);

// A one-second 64 x 64 H.264 movie made with the ffmpeg command; its header dated by
// `creationTime` ("2021-03-04T05:06:07Z") when one is given, else undated.
void makeMovie(const std::filesystem::path& file, const std::string& creationTime = {});

void writeFile(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> readFile(const std::filesystem::path& file);

// A library below a temporary home, its queue drained by hand, on a manual clock.
struct LibraryFixture {
    LibraryFixture();
    void reopen();
    // Performs one change, drains the queue and returns (success, error); fails the test unless the
    // completion came exactly once.
    std::pair<bool, Error> change(Library::ChangeBlock block);

    TempDir home;
    core::ManualQueue queue{"photos"};
    std::shared_ptr<core::ManualClock> clock = std::make_shared<core::ManualClock>();
    LibraryConfig config;
    std::unique_ptr<Library> library;
};

}  // namespace photos::test
