#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "platform/photos/types.h"

namespace photos {

// What the library reads from a JPEG it is given: its size, when it was taken and where.
struct PhotoInfo {
    int width = 0;
    int height = 0;
    std::optional<TimePoint> dateTimeOriginal;  // EXIF DateTimeOriginal, read as local time
    std::optional<Location> location;           // EXIF GPS latitude and longitude
};

// Null when the bytes are not a JPEG whose header decodes.
std::optional<PhotoInfo> readPhotoInfo(std::span<const std::uint8_t> jpeg);

// "yyyy:MM:dd HH:mm:ss" in the local time zone; null for anything else.
std::optional<TimePoint> parseExifDateTime(const char* text);

}  // namespace photos
