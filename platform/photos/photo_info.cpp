/*
 * Reads a JPEG's pixel size with TurboJPEG's header decoder, then its EXIF capture time and GPS
 * position with libexif, and fills a PhotoInfo. readPhotoInfo rejects bytes whose header does not
 * decode. readExif then adds only the fields it finds, so a JPEG with missing or broken EXIF still
 * yields its size. gpsDegrees combines three rationals into degrees, and the S and W reference
 * letters read by gpsRef set the sign.
 */
#include "platform/photos/photo_info.h"

#include <libexif/exif-data.h>
#include <turbojpeg.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>

namespace photos {
namespace {

struct ExifDataFree {
    // Lets the unique_ptr drop the libexif reference on every return path of readExif.
    void operator()(ExifData* d) const { exif_data_unref(d); }
};

std::optional<double> gpsDegrees(ExifContent* gps, ExifTag tag, ExifByteOrder order) {
    ExifEntry* e = exif_content_get_entry(gps, tag);
    // Degrees, minutes and seconds are three consecutive 8-byte rationals. Another format, fewer
    // than three components or no data gives no value.
    if (!e || e->format != EXIF_FORMAT_RATIONAL || e->components < 3 || !e->data) return std::nullopt;
    double parts[3];
    for (int i = 0; i < 3; ++i) {
        const ExifRational r = exif_get_rational(e->data + 8 * i, order);
        // A zero denominator would divide by zero, so the whole coordinate is dropped rather than
        // partly read.
        if (r.denominator == 0) return std::nullopt;
        parts[i] = static_cast<double>(r.numerator) / r.denominator;
    }
    // E.g. 35/1, 41/1 and 2232/100 give 35 + 41/60 + 22.32/3600 ≈ 35.6895.
    return parts[0] + parts[1] / 60.0 + parts[2] / 3600.0;
}

char gpsRef(ExifContent* gps, ExifTag tag) {
    ExifEntry* e = exif_content_get_entry(gps, tag);
    // Only the first character is used. A missing, empty or non-ASCII entry gives '\0', which
    // leaves the coordinate positive.
    return e && e->format == EXIF_FORMAT_ASCII && e->size > 0 && e->data ? static_cast<char>(e->data[0]) : '\0';
}

void readExif(std::span<const std::uint8_t> jpeg, PhotoInfo& info) {
    std::unique_ptr<ExifData, ExifDataFree> data(exif_data_new_from_data(jpeg.data(), static_cast<unsigned>(jpeg.size())));
    if (!data) return;
    const ExifByteOrder order = exif_data_get_byte_order(data.get());
    // The value has 19 characters. Only those are copied into a zero-terminated buffer, so a
    // terminator or extra bytes in the entry do not reach the parser.
    if (ExifEntry* e = exif_content_get_entry(data->ifd[EXIF_IFD_EXIF], EXIF_TAG_DATE_TIME_ORIGINAL);
        e && e->format == EXIF_FORMAT_ASCII && e->data && e->size >= 19) {
        char text[20] = {};
        std::copy(e->data, e->data + 19, text);
        info.dateTimeOriginal = parseExifDateTime(text);
    }
    ExifContent* gps = data->ifd[EXIF_IFD_GPS];
    const auto lat = gpsDegrees(gps, static_cast<ExifTag>(EXIF_TAG_GPS_LATITUDE), order);
    const auto lon = gpsDegrees(gps, static_cast<ExifTag>(EXIF_TAG_GPS_LONGITUDE), order);
    // Both coordinates are needed, and one alone sets no location.
    if (lat && lon && std::isfinite(*lat) && std::isfinite(*lon)) {
        const double sLat = gpsRef(gps, static_cast<ExifTag>(EXIF_TAG_GPS_LATITUDE_REF)) == 'S' ? -*lat : *lat;
        const double sLon = gpsRef(gps, static_cast<ExifTag>(EXIF_TAG_GPS_LONGITUDE_REF)) == 'W' ? -*lon : *lon;
        info.location = Location{sLat, sLon};
    }
}

}  // namespace

std::optional<TimePoint> parseExifDateTime(const char* text) {
    std::tm tm{};
    int consumed = 0;
    // %n records how many characters were read, so requiring 19 rejects shorter forms such as a
    // one-digit month, which %2d would otherwise accept.
    if (std::sscanf(text, "%4d:%2d:%2d %2d:%2d:%2d%n", &tm.tm_year, &tm.tm_mon, &tm.tm_mday, &tm.tm_hour, &tm.tm_min,
                    &tm.tm_sec, &consumed) != 6 || consumed != 19) {
        return std::nullopt;
    }
    // These are range checks only. A 31st day in a shorter month passes and mktime rolls it into
    // the next month, and a seconds value of 60 allows a leap second.
    if (tm.tm_year < 1900 || tm.tm_mon < 1 || tm.tm_mon > 12 || tm.tm_mday < 1 || tm.tm_mday > 31 || tm.tm_hour > 23 ||
        tm.tm_min > 59 || tm.tm_sec > 60) {
        return std::nullopt;
    }
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
    // With -1, mktime decides whether daylight saving applies, so the text is read as local
    // wall-clock time.
    tm.tm_isdst = -1;
    const std::time_t t = std::mktime(&tm);
    // A time that mktime cannot represent yields null.
    if (t == static_cast<std::time_t>(-1)) return std::nullopt;
    return std::chrono::system_clock::from_time_t(t);
}

std::optional<PhotoInfo> readPhotoInfo(std::span<const std::uint8_t> jpeg) {
    if (jpeg.empty()) return std::nullopt;
    // A decompressor is made for each call and destroyed right after the header is read, so
    // nothing is kept between calls.
    tjhandle handle = tjInitDecompress();
    if (!handle) return std::nullopt;
    int width = 0, height = 0, subsamp = 0, colorspace = 0;
    const int rc = tjDecompressHeader3(handle, jpeg.data(), static_cast<unsigned long>(jpeg.size()), &width, &height,
                                       &subsamp, &colorspace);
    tjDestroy(handle);
    // Only the header is decoded, so the image data behind it is not checked here.
    if (rc != 0 || width <= 0 || height <= 0) return std::nullopt;
    PhotoInfo info;
    info.width = width;
    info.height = height;
    // EXIF is read only once the header is known to be good. Failures there leave the optional
    // fields empty instead of failing the call.
    readExif(jpeg, info);
    return info;
}

}  // namespace photos
