#include "platform/media/movie_location.h"

#include <cmath>
#include <cstdio>

namespace media {

std::optional<std::string> iso6709(const MovieLocation& location) {
    const double lat = location.latitude;
    const double lon = location.longitude;
    if (!std::isfinite(lat) || !std::isfinite(lon) || std::fabs(lat) > 90.0 || std::fabs(lon) > 180.0)
        return std::nullopt;
    // Degrees are zero-padded to two digits of latitude and three of longitude.
    char text[48];
    std::snprintf(text, sizeof text, "%+08.4f%+09.4f/", lat, lon);
    return std::string(text);
}

}  // namespace media
