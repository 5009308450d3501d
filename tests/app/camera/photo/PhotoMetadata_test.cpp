/*
 * Checks the EXIF tags the camera writes into a saved photo. It runs the real save path and reads
 * the file back with exiftool. The fixture makes a private temporary directory for each test.
 * writeAndRead saves a small filled image there with a given metadata set, then parses exiftool's
 * JSON output. TimeZoneScope switches the process time zone around each date case. FixedLocation
 * stands in for the location service, so photoGpsPosition can be fed a known fix or none before
 * photoMetadata builds the tags.
 */
#include <stdlib.h>
#include <time.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/camera/screen/CameraSeams.h"
#include "app/camera/photo/PhotoMetadata.h"
#include "app/shared/common_image.h"
#include "tests/platform/media/tool_runner.h"

namespace camera {
namespace {

// A location service holding one fix, or none.
class FixedLocation final : public LocationService {
public:
    // Stores the fix as given; an empty optional makes every getter below report no position.
    explicit FixedLocation(std::optional<media::GpsPosition> fix) : fix_(fix) {}
    // The request, start and stop calls do nothing, because the fix is set once at construction.
    void outMsdLocationReqest() override {}
    void outMsdLocationStart() override {}
    void outMsdLocationStop() override {}
    // Returns the latitude as text from std::to_string, or an empty string when there is no fix.
    std::string GpsIdo() const override { return fix_ ? std::to_string(fix_->latitude) : std::string(); }
    // With no fix these float getters return 99.0f instead of a coordinate. With a fix they narrow
    // the double to float, which is why the GPS test compares against float-cast values.
    float GpsLocationIdo() const override { return fix_ ? static_cast<float>(fix_->latitude) : 99.0f; }
    float GpsLocationKeido() const override { return fix_ ? static_cast<float>(fix_->longitude) : 99.0f; }
    float GpsLocationKoudo() const override { return fix_ ? static_cast<float>(fix_->altitude) : 99.0f; }

private:
    std::optional<media::GpsPosition> fix_;
};

// Sets TZ for the test and puts the old value back.
class TimeZoneScope {
public:
    // Keeps the previous TZ only if one was set, then overwrites it. tzset makes the C library's
    // local-time conversions pick up the new zone at once.
    explicit TimeZoneScope(const char* tz) {
        if (const char* old = ::getenv("TZ")) old_ = old;
        ::setenv("TZ", tz, 1);
        ::tzset();
    }
    // Restores the saved TZ, or removes TZ entirely when none was set before, and calls tzset
    // again so later code sees the original zone.
    ~TimeZoneScope() {
        if (old_) {
            ::setenv("TZ", old_->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }

private:
    // Empty means TZ was unset when the scope began, which the destructor must tell apart from a
    // TZ that was set.
    std::optional<std::string> old_;
};

class PhotoMetadataTest : public ::testing::Test {
protected:
    // Creates a fresh directory for each test so saved photos never collide between tests.
    PhotoMetadataTest() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarvo-exif-XXXXXX").string();
        // mkdtemp replaces the trailing six X characters of the buffer in place, so the pattern
        // must be a writable string; data() on a non-const std::string gives that.
        dir_ = ::mkdtemp(pattern.data());
    }
    ~PhotoMetadataTest() override {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(dir_, ec);
    }

    // Writes a small photo with the metadata and reads its tags back with exiftool.
    nlohmann::json writeAndRead(const media::JpegMetadata& meta) {
        // A 32 by 24 image in one colour keeps the file small; the pixels themselves are never
        // checked.
        media::Image img = media::Image::create(32, 24);
        img.fill(10, 20, 30);
        const auto file = dir_ / "photo.jpg";
        // EXPECT rather than ASSERT: a failed save is reported, the tool still runs, and the
        // exit-code check then reports as well.
        EXPECT_TRUE(common::subPhotoFileSave(img, meta, file).ok);
        // -n gives numeric values instead of formatted text, -json gives machine-readable output,
        // and -G prefixes each tag with its group, which yields keys such as
        // EXIF:DateTimeOriginal.
        const auto r = testing_tools::runTool({"exiftool", "-n", "-json", "-G", file.string()});
        EXPECT_EQ(r.exitCode, 0);
        // exiftool prints a JSON array with one object per file, so the single file's object is at
        // index 0; at throws if the array is empty.
        return nlohmann::json::parse(r.out).at(0);
    }

    std::filesystem::path dir_;
};

// 2026-03-04 23:30:15 UTC.
const auto kWhen = std::chrono::system_clock::from_time_t(1772667015);

// The same instant must be written as each zone's wall-clock time. Tokyo's nine-hour lead moves
// 23:30:15 UTC to 08:30:15 on the following day, and New York's expected text is five hours behind
// UTC.
TEST_F(PhotoMetadataTest, DatesAreLocalTimeInTheDeviceTimeZone) {
    struct Case {
        const char* tz;
        const char* text;
    };
    const Case cases[] = {{"Asia/Tokyo", "2026:03:05 08:30:15"}, {"America/New_York", "2026:03:04 18:30:15"}};
    for (const Case& c : cases) {
        // The zone stays in force for the whole iteration and is restored when zone leaves scope
        // at the end of each pass.
        TimeZoneScope zone(c.tz);
        EXPECT_EQ(photoExifDateText(kWhen), c.text);
        // Passing no GPS position must leave out the whole GPS block.
        const auto tags = writeAndRead(photoMetadata(kWhen, std::nullopt));
        // value returns the default when the key is absent, so a missing tag fails as an empty
        // string instead of throwing; the streamed zone names the failing case.
        EXPECT_EQ(tags.value("EXIF:DateTimeOriginal", ""), c.text) << c.tz;
        EXPECT_EQ(tags.value("EXIF:CreateDate", ""), c.text) << c.tz;
        // Orientation 1 is expected in every zone.
        EXPECT_EQ(tags.value("EXIF:Orientation", 0), 1);
        EXPECT_FALSE(tags.contains("EXIF:GPSLatitude"));
        // Nothing else of the camera's is written.
        EXPECT_FALSE(tags.contains("EXIF:Make"));
        EXPECT_FALSE(tags.contains("EXIF:Model"));
        EXPECT_FALSE(tags.contains("EXIF:GPSTimeStamp"));
    }
}

// Each case feeds one fix through FixedLocation and photoGpsPosition, then checks that the signs
// become reference tags. Negative latitude gives S, negative longitude gives W and negative
// altitude gives reference 1. A fix of all zeros counts as N, E and 0.
TEST_F(PhotoMetadataTest, GpsBlockFromTheFix) {
    struct Case {
        media::GpsPosition fix;
        const char* latRef;
        const char* lonRef;
        int altRef;
    };
    const Case cases[] = {
        {{35.68123, 139.76712, 40.5}, "N", "E", 0},
        {{-33.8688, -70.6693, -12.25}, "S", "W", 1},
        {{0.0, 0.0, 0.0}, "N", "E", 0},
    };
    for (const Case& c : cases) {
        // SCOPED_TRACE prints the fix with any failure inside this iteration.
        SCOPED_TRACE(::testing::Message() << c.fix.latitude << "," << c.fix.longitude << "," << c.fix.altitude);
        FixedLocation location(c.fix);
        const auto gps = photoGpsPosition(&location);
        // ASSERT ends the test here, since a missing position would make the tag checks
        // meaningless.
        ASSERT_TRUE(gps);
        const auto tags = writeAndRead(photoMetadata(kWhen, gps));
        EXPECT_EQ(tags.value("EXIF:GPSLatitudeRef", ""), c.latRef);
        EXPECT_EQ(tags.value("EXIF:GPSLongitudeRef", ""), c.lonRef);
        EXPECT_EQ(tags.value("EXIF:GPSAltitudeRef", -1), c.altRef);
        // The fix's single-precision numbers, as magnitudes.
        EXPECT_NEAR(tags.value("EXIF:GPSLatitude", -1.0), std::abs(static_cast<float>(c.fix.latitude)), 1e-5);
        // The altitude bound, 1e-3, is looser than the 1e-5 used for the two angles.
        EXPECT_NEAR(tags.value("EXIF:GPSLongitude", -1.0), std::abs(static_cast<float>(c.fix.longitude)), 1e-5);
        EXPECT_NEAR(tags.value("EXIF:GPSAltitude", -1.0), std::abs(static_cast<float>(c.fix.altitude)), 1e-3);
    }
}

// An empty fix and a null service pointer must both yield no position, and metadata built from
// that writes no GPS latitude or altitude.
TEST_F(PhotoMetadataTest, NoFixOrNoServiceMeansNoGpsBlock) {
    FixedLocation noFix(std::nullopt);
    EXPECT_FALSE(photoGpsPosition(&noFix));
    EXPECT_FALSE(photoGpsPosition(nullptr));
    const auto tags = writeAndRead(photoMetadata(kWhen, photoGpsPosition(&noFix)));
    EXPECT_FALSE(tags.contains("EXIF:GPSLatitude"));
    EXPECT_FALSE(tags.contains("EXIF:GPSAltitude"));
}

}  // namespace
}  // namespace camera
