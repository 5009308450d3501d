#pragma once

#include <optional>
#include <string>

namespace media {

// Where a movie was taken: latitude and longitude in degrees, no altitude.
struct MovieLocation {
    double latitude = 0;
    double longitude = 0;
};

// The location in ISO 6709 form as movie files carry it ("+35.6895+139.6917/"); nothing when a
// coordinate is not a number or out of range, so a bad fix never lands in a file.
std::optional<std::string> iso6709(const MovieLocation& location);

}  // namespace media
