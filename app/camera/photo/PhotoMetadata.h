#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "platform/media/jpeg_metadata.h"

namespace camera {

class LocationService;

// "yyyy:MM:dd HH:mm:ss" in the local time zone with Western digits, whatever the region.
std::string photoExifDateText(std::chrono::system_clock::time_point when);

// The GPS block from the latest fix: nothing while GpsIdo() is empty (or without a service). The
// values are the fix's single-precision numbers; the writer stores magnitudes with N/S, E/W and
// the below-sea-level reference.
std::optional<media::GpsPosition> photoGpsPosition(const LocationService* gps);

// The photo's metadata: upright orientation, both EXIF dates, and the GPS block when given.
media::JpegMetadata photoMetadata(std::chrono::system_clock::time_point when, std::optional<media::GpsPosition> gps);

// The sleeps before the library requests of one photo: none before the first, then retries 1 to 5.
inline constexpr double kPhotoSaveSleeps[] = {0.0, 0.5, 0.6, 0.4, 0.5, 0.5};
inline constexpr int kPhotoSaveRetries = 5;

}  // namespace camera
