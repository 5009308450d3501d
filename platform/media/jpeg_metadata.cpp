/*
 * Builds and reads a JPEG's EXIF block with libexif. buildExifSegment fills a fresh ExifData
 * through small setters, each adding one zero-filled entry to an IFD and writing its value in
 * little-endian order, then serializes the result into a vector. readExifOrientation parses a
 * JPEG's bytes and returns IFD 0's orientation only when it is a valid short from 1 to 8. Both
 * functions hold the ExifData in a unique_ptr with ExifDataUnref, so every early return drops the
 * libexif reference.
 */
#include "platform/media/jpeg_metadata.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <libexif/exif-data.h>

namespace media {
namespace {

// Lets unique_ptr release a libexif reference instead of calling delete.
struct ExifDataUnref {
    void operator()(ExifData* d) const { exif_data_unref(d); }
};

// The setters write values in this order and buildExifSegment gives the saved data the same order;
// the two must match or readers will swap the bytes.
constexpr ExifByteOrder kOrder = EXIF_BYTE_ORDER_INTEL;

// A new entry of `components` x the format's size, owned by the IFD.
ExifEntry* addEntry(ExifData* data, ExifIfd ifd, ExifTag tag, ExifFormat format, unsigned long components) {
    ExifEntry* entry = exif_entry_new();
    if (!entry) return nullptr;
    // calloc zeroes the buffer; for example, a RATIONAL is 8 bytes, so 3 components take 24 bytes.
    const unsigned int size = exif_format_get_size(format) * static_cast<unsigned int>(components);
    entry->data = static_cast<unsigned char*>(std::calloc(1, size));
    // On allocation failure the entry is released and null is returned; each setter checks for
    // null and silently drops that tag.
    if (!entry->data) {
        exif_entry_unref(entry);
        return nullptr;
    }
    entry->size = size;
    entry->tag = tag;
    entry->format = format;
    entry->components = components;
    exif_content_add_entry(data->ifd[ifd], entry);
    // The IFD took its own reference, so the returned pointer stays valid for as long as the
    // ExifData lives.
    exif_entry_unref(entry);  // the IFD holds the reference now
    return entry;
}

void setShort(ExifData* d, ExifIfd ifd, ExifTag tag, std::uint16_t v) {
    if (ExifEntry* e = addEntry(d, ifd, tag, EXIF_FORMAT_SHORT, 1)) exif_set_short(e->data, kOrder, v);
}

void setLong(ExifData* d, ExifIfd ifd, ExifTag tag, std::uint32_t v) {
    if (ExifEntry* e = addEntry(d, ifd, tag, EXIF_FORMAT_LONG, 1)) exif_set_long(e->data, kOrder, v);
}

void setBytes(ExifData* d, ExifIfd ifd, ExifTag tag, ExifFormat format, const void* bytes, unsigned long count) {
    // `count` is used as a byte count, which holds because every caller passes a format whose
    // component size is 1 (BYTE, ASCII, UNDEFINED).
    if (ExifEntry* e = addEntry(d, ifd, tag, format, count)) std::memcpy(e->data, bytes, count);
}

// ASCII values carry their terminating NUL.
void setAscii(ExifData* d, ExifIfd ifd, ExifTag tag, const std::string& text) {
    // For example, "N" becomes two bytes: 'N' and the NUL.
    setBytes(d, ifd, tag, EXIF_FORMAT_ASCII, text.c_str(), text.size() + 1);
}

void setRationals(ExifData* d, ExifIfd ifd, ExifTag tag, const ExifRational* values, unsigned long count) {
    ExifEntry* e = addEntry(d, ifd, tag, EXIF_FORMAT_RATIONAL, count);
    if (!e) return;
    const unsigned int size = exif_format_get_size(EXIF_FORMAT_RATIONAL);
    // Each rational takes `size` bytes, so value i starts at byte i * size.
    for (unsigned long i = 0; i < count; ++i) exif_set_rational(e->data + i * size, kOrder, values[i]);
}

ExifRational rational(double value, std::uint32_t denominator) {
    // Rounds to the denominator's precision: rational(30.24, 10000) gives 302400/10000.
    return {static_cast<ExifLong>(std::llround(value * denominator)), denominator};
}

// Degrees, minutes and seconds (to a ten-thousandth of a second, about 3 mm).
void setCoordinate(ExifData* d, ExifTag tag, double magnitude) {
    // For example, 48.8584 gives 48 degrees; 0.8584 * 60 = 51.504 gives 51 minutes; 0.504 * 60 =
    // 30.24 seconds, which is stored as 302400/10000.
    const double degrees = std::floor(magnitude);
    const double minutes = std::floor((magnitude - degrees) * 60);
    const double seconds = ((magnitude - degrees) * 60 - minutes) * 60;
    const ExifRational dms[3] = {rational(degrees, 1), rational(minutes, 1), rational(seconds, 10000)};
    setRationals(d, EXIF_IFD_GPS, tag, dms, 3);
}

void addGps(ExifData* d, const GpsPosition& gps) {
    const std::uint8_t version[4] = {2, 2, 0, 0};
    setBytes(d, EXIF_IFD_GPS, static_cast<ExifTag>(EXIF_TAG_GPS_VERSION_ID), EXIF_FORMAT_BYTE, version, 4);
    // The sign goes into the reference letter because the coordinate itself is stored as a
    // magnitude.
    setAscii(d, EXIF_IFD_GPS, static_cast<ExifTag>(EXIF_TAG_GPS_LATITUDE_REF), gps.latitude < 0 ? "S" : "N");
    setCoordinate(d, static_cast<ExifTag>(EXIF_TAG_GPS_LATITUDE), std::abs(gps.latitude));
    setAscii(d, EXIF_IFD_GPS, static_cast<ExifTag>(EXIF_TAG_GPS_LONGITUDE_REF), gps.longitude < 0 ? "W" : "E");
    setCoordinate(d, static_cast<ExifTag>(EXIF_TAG_GPS_LONGITUDE), std::abs(gps.longitude));
    // 1 marks a point below sea level; for example, -12.5 m becomes reference 1 with 12500/1000.
    const std::uint8_t altitudeRef = gps.altitude < 0 ? 1 : 0;
    setBytes(d, EXIF_IFD_GPS, static_cast<ExifTag>(EXIF_TAG_GPS_ALTITUDE_REF), EXIF_FORMAT_BYTE, &altitudeRef, 1);
    const ExifRational altitude = rational(std::abs(gps.altitude), 1000);
    setRationals(d, EXIF_IFD_GPS, static_cast<ExifTag>(EXIF_TAG_GPS_ALTITUDE), &altitude, 1);
}

}  // namespace

std::vector<std::uint8_t> buildExifSegment(const JpegMetadata& metadata, int width, int height) {
    // Width and height alone never produce a segment; at least one optional field must be set.
    if (!metadata.orientation && !metadata.dateTimeOriginal && !metadata.dateTimeDigitized && !metadata.gps) return {};
    std::unique_ptr<ExifData, ExifDataUnref> data(exif_data_new());
    // An allocation failure also returns empty, which callers cannot tell apart from having
    // nothing to write.
    if (!data) return {};
    // Only the fields set here are written; libexif would otherwise add its own defaults.
    exif_data_unset_option(data.get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_set_byte_order(data.get(), kOrder);
    exif_data_set_data_type(data.get(), EXIF_DATA_TYPE_COMPRESSED);

    if (metadata.orientation) setShort(data.get(), EXIF_IFD_0, EXIF_TAG_ORIENTATION, static_cast<std::uint16_t>(*metadata.orientation));
    // The version, colour space and pixel dimensions are written in every segment that is built,
    // even when only GPS was requested.
    const char version[4] = {'0', '2', '2', '1'};
    setBytes(data.get(), EXIF_IFD_EXIF, EXIF_TAG_EXIF_VERSION, EXIF_FORMAT_UNDEFINED, version, 4);
    if (metadata.dateTimeOriginal) setAscii(data.get(), EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_ORIGINAL, *metadata.dateTimeOriginal);
    if (metadata.dateTimeDigitized) setAscii(data.get(), EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_DIGITIZED, *metadata.dateTimeDigitized);
    setShort(data.get(), EXIF_IFD_EXIF, EXIF_TAG_COLOR_SPACE, 1);  // sRGB
    setLong(data.get(), EXIF_IFD_EXIF, EXIF_TAG_PIXEL_X_DIMENSION, static_cast<std::uint32_t>(width));
    setLong(data.get(), EXIF_IFD_EXIF, EXIF_TAG_PIXEL_Y_DIMENSION, static_cast<std::uint32_t>(height));
    if (metadata.gps) addGps(data.get(), *metadata.gps);

    unsigned char* bytes = nullptr;
    unsigned int size = 0;
    // If saving fails, `bytes` stays null and the result is empty; otherwise the buffer is copied
    // and then freed here.
    exif_data_save_data(data.get(), &bytes, &size);
    std::vector<std::uint8_t> out;
    if (bytes) {
        out.assign(bytes, bytes + size);
        std::free(bytes);
    }
    return out;
}

std::optional<int> readExifOrientation(std::span<const std::uint8_t> jpeg) {
    if (jpeg.empty()) return std::nullopt;
    // The whole JPEG is passed in; libexif finds the EXIF block inside it.
    std::unique_ptr<ExifData, ExifDataUnref> data(exif_data_new_from_data(jpeg.data(), static_cast<unsigned>(jpeg.size())));
    if (!data) return std::nullopt;
    ExifEntry* e = exif_content_get_entry(data->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
    // Rejects entries of another format or without data before two bytes are read from them.
    if (!e || e->format != EXIF_FORMAT_SHORT || e->components < 1 || !e->data) return std::nullopt;
    // Uses the file's own byte order rather than kOrder, because other writers may have stored the
    // value the other way.
    const int value = exif_get_short(e->data, exif_data_get_byte_order(data.get()));
    if (value < 1 || value > 8) return std::nullopt;
    return value;
}

}  // namespace media
