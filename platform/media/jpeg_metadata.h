#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace media {

// A position for the GPS block. Signed values: south latitudes, west longitudes and altitudes
// below sea level are negative; the file stores magnitudes with N/S, E/W and the below-sea-level
// reference.
struct GpsPosition {
    double latitude = 0;
    double longitude = 0;
    double altitude = 0;
};

struct JpegMetadata {
    std::optional<int> orientation;            // EXIF orientation 1...8
    std::optional<std::string> dateTimeOriginal;   // "yyyy:MM:dd HH:mm:ss"
    std::optional<std::string> dateTimeDigitized;  // "yyyy:MM:dd HH:mm:ss"
    std::optional<GpsPosition> gps;
};

// The APP1 "Exif" segment payload (without the marker and length) for the metadata and a picture
// of the given size; empty when there is nothing to write.
std::vector<std::uint8_t> buildExifSegment(const JpegMetadata& metadata, int width, int height);

// The EXIF orientation (1...8) a JPEG's APP1 segment records; none without one or for another value.
std::optional<int> readExifOrientation(std::span<const std::uint8_t> jpeg);

}  // namespace media
