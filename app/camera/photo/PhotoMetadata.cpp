/*
 * Fills a photo's JPEG metadata: the capture time as EXIF text in local time for both date fields,
 * a fixed upright orientation, and the GPS position from the location service when a fix exists.
 */
#include "app/camera/photo/PhotoMetadata.h"

#include <ctime>

#include "app/camera/screen/CameraSeams.h"

namespace camera {

std::string photoExifDateText(std::chrono::system_clock::time_point when) {
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&t, &local);
    // With a four-digit year the text is 19 characters plus the terminator, well within 32.
    char text[32];
    // strftime's numeric fields do not depend on the locale.
    std::strftime(text, sizeof text, "%Y:%m:%d %H:%M:%S", &local);
    return text;
}

std::optional<media::GpsPosition> photoGpsPosition(const LocationService* gps) {
    if (!gps || gps->GpsIdo().empty()) return std::nullopt;
    return media::GpsPosition{gps->GpsLocationIdo(), gps->GpsLocationKeido(), gps->GpsLocationKoudo()};
}

media::JpegMetadata photoMetadata(std::chrono::system_clock::time_point when, std::optional<media::GpsPosition> gps) {
    media::JpegMetadata meta;
    const std::string date = photoExifDateText(when);
    meta.dateTimeOriginal = date;
    meta.dateTimeDigitized = date;
    meta.orientation = 1;
    meta.gps = gps;
    return meta;
}

}  // namespace camera
