#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/photos/types.h"

namespace photos {

struct MovieInfo {
    int width = 0;   // of the first video stream, as stored (before any display rotation)
    int height = 0;
    double duration = 0;                  // seconds
    std::optional<std::string> iso6709;   // the movie's location tag, when it has one
    std::optional<TimePoint> creationTime;  // when it was recorded, when its header says so
};

// Null when the file is not a movie FFmpeg can open.
std::optional<MovieInfo> readMovieInfo(const std::filesystem::path& file);

// "+35.6895+139.6917/": signed degrees, four decimals, as QuickTime movies carry them.
std::string formatIso6709(const Location& location);
// Reads the latitude and longitude back from such a text (an altitude part is ignored).
std::optional<Location> parseIso6709(const std::string& text);

// Copies the streams of `source` into the QuickTime file `destination` (which the caller has
// reserved; it is overwritten) with the location in the "location" and
// "com.apple.quicktime.location.ISO6709" keys. Rotation and other metadata are kept.
Error remuxWithLocation(const std::filesystem::path& source, const std::filesystem::path& destination,
                        const Location& location);

}  // namespace photos
