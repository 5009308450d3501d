#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/media/banded_image.h"
#include "platform/media/image.h"
#include "platform/media/jpeg_metadata.h"

namespace media {

// The quality photos are saved with (0.9 on a 0...1 scale).
constexpr int kJpegQuality = 90;

struct JpegResult {
    bool ok = false;
    std::string error;  // what failed, when !ok
    int systemError = 0;  // the errno of a file operation that failed, 0 for other failures
    explicit operator bool() const { return ok; }
};

// Encodes BGRA pictures (4:2:0) with the metadata as an EXIF APP1 segment right after the start
// of image.
class JpegWriter {
public:
    explicit JpegWriter(int quality = kJpegQuality) : quality_(quality) {}

    JpegResult toMemory(const Image& image, const JpegMetadata& metadata, std::vector<std::uint8_t>& out) const;
    // Writes a temporary file beside `path` and renames it over `path`, so the path holds either
    // the whole new picture or what it held before; a failure leaves no temporary file behind.
    JpegResult toFile(const Image& image, const JpegMetadata& metadata, const std::filesystem::path& path) const;

    // The same for a picture made while it is encoded: the next bands are made on a helper
    // thread as the encoder works through the current one. A band that cannot be made fails the
    // whole picture.
    JpegResult toMemory(const BandedImage& image, const JpegMetadata& metadata, std::vector<std::uint8_t>& out) const;
    JpegResult toFile(const BandedImage& image, const JpegMetadata& metadata, const std::filesystem::path& path) const;

private:
    int quality_;
};

// Decodes to BGRA, shrunk by 1, 2, 4 or 8 in the DCT (cheap thumbnails); empty on failure.
Image decodeJpeg(const std::uint8_t* bytes, std::size_t size, int scaleDenominator = 1);
Image decodeJpegFile(const std::filesystem::path& path, int scaleDenominator = 1);

}  // namespace media
