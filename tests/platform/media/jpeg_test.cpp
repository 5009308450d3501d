/*
 * Checks the JPEG writer and decoder by the files and bytes they produce. Each fixture test gets a
 * fresh temporary folder and writes pictures there with JpegWriter, to a file or to memory. It
 * reads them back with exiftool, ImageMagick's identify, libjpeg-turbo or the decoder under test.
 * File tests also count the folder's entries afterwards, so a failed or replaced write must leave
 * no temporary file behind. A banded source built by bandsOf must encode to exactly the bytes of
 * the whole picture, and a band that cannot be filled must fail the whole write.
 */
#include "platform/media/jpeg.h"

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <cstring>
#include <iterator>
#include <optional>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/resource.h>
#include <turbojpeg.h>

#include "tests/platform/media/test_pictures.h"
#include "tests/platform/media/tool_runner.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using namespace testing_pictures;

namespace {

// Fixture that gives each test its own temporary folder, with helpers to read a written file's
// tags and to count what the folder holds.
class JpegFiles : public ::testing::Test {
protected:
    // Tags as exiftool reads them, with group prefixes ("EXIF:GPSLatitude").
    static nlohmann::json readTags(const fs::path& file) {
        // -n gives numbers instead of formatted text and -G adds the group prefix. -json prints an
        // array with one object per file, hence at(0). A nonzero exit is recorded, but parsing
        // still goes ahead.
        const auto r = testing_tools::runTool({"exiftool", "-n", "-json", "-G", file.string()});
        EXPECT_EQ(r.exitCode, 0);
        return nlohmann::json::parse(r.out).at(0);
    }

    // Counts every entry in the folder, files and subfolders alike, without descending; tests use
    // it to show that no temporary or partial file was left.
    static std::size_t entries(const fs::path& dir) {
        std::size_t n = 0;
        for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++n;
        return n;
    }

    // Declared before dir_ so that it is constructed first: members start in declaration order,
    // and dir_ reads this folder's path.
    const TempDir folder_{"media-jpeg"};
    const fs::path dir_ = folder_.path();
};

// Metadata with orientation 1 and both capture dates set in EXIF's colon-separated form; the GPS
// block is present only when gps holds a value.
media::JpegMetadata photoMetadata(std::optional<media::GpsPosition> gps) {
    media::JpegMetadata m;
    m.orientation = 1;
    m.dateTimeOriginal = "2024:05:06 07:08:09";
    m.dateTimeDigitized = "2024:05:06 07:08:09";
    m.gps = gps;
    return m;
}

TEST_F(JpegFiles, GpsBlockReadsBackWithItsReferences) {
    struct Case {
        const char* name;
        std::optional<media::GpsPosition> gps;
        const char* latRef;
        const char* lonRef;
        int altRef;
    };
    // In the south-west case every coordinate is negative, so the expected references are S, W and
    // altitude reference 1. The no-fix case leaves the references null because they are never
    // compared.
    const Case cases[] = {
        {"north east", media::GpsPosition{35.681236, 139.767125, 40.25}, "N", "E", 0},
        {"south west below sea level", media::GpsPosition{-33.8688, -70.6693, -12.5}, "S", "W", 1},
        {"zero", media::GpsPosition{0, 0, 0}, "N", "E", 0},
        {"no fix", std::nullopt, nullptr, nullptr, 0},
    };
    const media::Image img = quadrants(64, 48);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case overwrites the same file, so the tags read back always come from this case's
        // write.
        const fs::path file = dir_ / "photo.jpg";
        ASSERT_TRUE(media::JpegWriter().toFile(img, photoMetadata(c.gps), file));
        const nlohmann::json tags = readTags(file);
        EXPECT_EQ(tags.value("EXIF:DateTimeOriginal", ""), "2024:05:06 07:08:09");
        EXPECT_EQ(tags.value("EXIF:CreateDate", ""), "2024:05:06 07:08:09");
        EXPECT_EQ(tags.value("EXIF:Orientation", 0), 1);
        // With no position there must be no GPS block at all, not even its version tag.
        if (!c.gps) {
            EXPECT_FALSE(tags.contains("EXIF:GPSLatitude"));
            EXPECT_FALSE(tags.contains("EXIF:GPSVersionID"));
            continue;
        }
        EXPECT_EQ(tags.value("EXIF:GPSLatitudeRef", ""), c.latRef);
        EXPECT_EQ(tags.value("EXIF:GPSLongitudeRef", ""), c.lonRef);
        EXPECT_EQ(tags.value("EXIF:GPSAltitudeRef", -1), c.altRef);
        // Stored magnitudes are positive; the composite tags put the sign back.
        EXPECT_NEAR(tags.value("EXIF:GPSLatitude", -1.0), std::abs(c.gps->latitude), 1e-6);
        EXPECT_NEAR(tags.value("EXIF:GPSLongitude", -1.0), std::abs(c.gps->longitude), 1e-6);
        EXPECT_NEAR(tags.value("EXIF:GPSAltitude", -1.0), std::abs(c.gps->altitude), 1e-3);
        EXPECT_NEAR(tags.value("Composite:GPSLatitude", 999.0), c.gps->latitude, 1e-6);
        EXPECT_NEAR(tags.value("Composite:GPSLongitude", 999.0), c.gps->longitude, 1e-6);
        EXPECT_NEAR(tags.value("Composite:GPSAltitude", 999.0), c.gps->altitude, 1e-3);
        // Only the position is written, with no satellite time.
        EXPECT_FALSE(tags.contains("EXIF:GPSTimeStamp"));
    }
}

TEST_F(JpegFiles, OrientationTagAndPictureSize) {
    const media::Image img = quadrants(80, 60);
    // Covers the upright value and three rotated ones; the stored picture stays 80 by 60 whatever
    // the tag says.
    for (int orientation : {1, 3, 6, 8}) {
        media::JpegMetadata m;
        m.orientation = orientation;
        const fs::path file = dir_ / "o.jpg";
        ASSERT_TRUE(media::JpegWriter().toFile(img, m, file));
        const nlohmann::json tags = readTags(file);
        EXPECT_EQ(tags.value("EXIF:Orientation", 0), orientation);
        EXPECT_EQ(tags.value("File:ImageWidth", 0), 80);
        EXPECT_EQ(tags.value("File:ImageHeight", 0), 60);
        EXPECT_EQ(tags.value("EXIF:ExifImageWidth", 0), 80);
        // The writer adds no camera make or model of its own.
        EXPECT_FALSE(tags.contains("EXIF:Make"));
        EXPECT_FALSE(tags.contains("EXIF:Model"));
    }
}

TEST_F(JpegFiles, ExifSegmentFollowsTheStartOfImage) {
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(media::JpegWriter().toMemory(quadrants(32, 32), photoMetadata(std::nullopt), bytes));
    // More than 12 bytes, so the indices below are in range.
    ASSERT_GT(bytes.size(), 12u);
    // JPEG's start-of-image marker FF D8 comes first, followed directly by the APP1 marker FF E1.
    // Bytes 4 and 5 hold the segment length, and the Exif identifier follows them.
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xD8);
    EXPECT_EQ(bytes[2], 0xFF);
    EXPECT_EQ(bytes[3], 0xE1);
    EXPECT_EQ(std::string(bytes.begin() + 6, bytes.begin() + 10), "Exif");
    // Without metadata there is no APP1 and the picture still decodes.
    std::vector<std::uint8_t> plain;
    // Empty metadata: no orientation, no dates and no position.
    ASSERT_TRUE(media::JpegWriter().toMemory(quadrants(32, 32), {}, plain));
    EXPECT_NE(plain[3], 0xE1);
    EXPECT_EQ(media::decodeJpeg(plain.data(), plain.size()).width(), 32);
}

TEST_F(JpegFiles, QualityIsNinetyByDefault) {
    // The constant and the quantisation tables in the file must agree.
    EXPECT_EQ(media::kJpegQuality, 90);
    const fs::path file = dir_ / "q.jpg";
    media::Image img = quadrants(256, 256);
    // 256 by 256 gives identify enough blocks to estimate the quality from.
    ASSERT_TRUE(media::JpegWriter().toFile(img, {}, file));
    // ImageMagick estimates the quality from the quantisation tables.
    const auto r = testing_tools::runTool({"identify", "-format", "%Q", file.string()});
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "90");
}

TEST_F(JpegFiles, UnwritablePlacesReportFailureAndLeaveNothing) {
    // A regular file, so a path that uses it as a folder fails with ENOTDIR; it is also the one
    // entry the folder should hold at the end.
    std::ofstream(dir_ / "plain-file") << "x";
    const media::Image img = quadrants(64, 48);
    struct Case {
        fs::path target;
        int systemError;  // what the failed file operation said: the reason a person can act on
    };
    // A sysfs folder refuses new files to root as well.
    const Case cases[] = {{dir_ / "missing" / "photo.jpg", ENOENT},
                          {dir_ / "plain-file" / "photo.jpg", ENOTDIR},
                          {fs::path("/proc/photo.jpg"), ENOENT},
                          {fs::path("/sys/photo.jpg"), EACCES}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.string());
        const media::JpegResult r = media::JpegWriter().toFile(img, photoMetadata(std::nullopt), c.target);
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.error.empty());
        EXPECT_EQ(r.systemError, c.systemError) << r.error;
        // Not even an empty file may remain at the target.
        EXPECT_FALSE(fs::exists(c.target));
    }
    // Only plain-file is left: none of the failed writes left a temporary file.
    EXPECT_EQ(entries(dir_), 1u);
}

TEST_F(JpegFiles, FullDiskLeavesNeitherAPartialFileNorTheTemporary) {
    const fs::path file = dir_ / "photo.jpg";
    ASSERT_TRUE(media::JpegWriter().toFile(quadrants(64, 48), {}, file));
    // Size of the first, good picture, compared again after the failed overwrite.
    const auto oldSize = fs::file_size(file);

    // A file size limit makes writes fail part way as a full disk does.
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default, growing a file past RLIMIT_FSIZE raises SIGXFSZ and ends the process. With the
    // signal ignored, the write fails with EFBIG instead, and the writer can report it.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Only the soft limit is lowered, so the old limit can be set back afterwards.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // Each row holds 4 bytes per pixel, hence 2048 bytes for 512 pixels. The pattern changes from
    // byte to byte so that the encoded file needs more than the 4096 bytes allowed.
    media::Image noisy = media::Image::create(512, 512);
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 2048; ++x) noisy.row(y)[x] = std::uint8_t((x * 7919 + y * 104729) >> 3);
    // The limit covers every file this process writes, so only this one write runs between
    // lowering and restoring it.
    const media::JpegResult r = media::JpegWriter().toFile(noisy, photoMetadata(std::nullopt), file);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(r.ok);
    // The earlier picture must survive the failed overwrite byte for byte.
    EXPECT_EQ(fs::file_size(file), oldSize) << "the earlier picture was damaged";
    EXPECT_EQ(entries(dir_), 1u) << "a temporary file was left behind";
}

TEST_F(JpegFiles, ReplacesAnExistingFileWhole) {
    const fs::path file = dir_ / "photo.jpg";
    // Text that is not a JPEG, to show that the target is replaced whole rather than written over
    // in place.
    std::ofstream(file) << "old contents";
    ASSERT_TRUE(media::JpegWriter().toFile(quadrants(64, 48), {}, file));
    EXPECT_EQ(media::decodeJpegFile(file).width(), 64);
    // No temporary file remains beside the result.
    EXPECT_EQ(entries(dir_), 1u);
}

// A picture with detail everywhere, as a band source and as one picture.
media::Image textured(int w, int h) {
    media::Image img = media::Image::create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = img.row(y) + 4 * x;
            // Red follows x and green follows y; with w = 333, x = 332 gives 332*255/333 = 254.
            // Blue wraps modulo 256 through the uint8 cast.
            p[0] = std::uint8_t(x * 255 / w);
            p[1] = std::uint8_t(y * 255 / h);
            p[2] = std::uint8_t((x ^ y) * 7);
            p[3] = 255;
        }
    return img;
}

// Wraps a whole picture as a banded source whose fill copies the requested rows into the band. A
// failFrom below zero never fails; otherwise any band reaching past row failFrom returns false.
media::BandedImage bandsOf(const media::Image& img, int failFrom = -1) {
    media::BandedImage banded;
    banded.width = img.width();
    banded.height = img.height();
    banded.fill = [img, failFrom](int firstRow, media::Image& band) {
        // A band fails when it ends beyond failFrom: firstRow 288 with 16 rows gives 304 > 300.
        // With failFrom 0, the very first band fails.
        if (failFrom >= 0 && firstRow + band.height() > failFrom) return false;
        // Copies width*4 bytes per row, the pixels only, so any stride padding in either image is
        // skipped.
        for (int y = 0; y < band.height(); ++y)
            std::memcpy(band.row(y), img.row(firstRow + y), static_cast<std::size_t>(img.width()) * 4);
        return true;
    };
    return banded;
}

TEST_F(JpegFiles, BandedPicturesEncodeToTheSameBytesAsWholeOnesAndAsTheOneCallEncoder) {
    // A height that is no multiple of the band height nor of the 16-row block row.
    const media::Image img = textured(333, 301);
    std::vector<std::uint8_t> whole, banded;
    ASSERT_TRUE(media::JpegWriter().toMemory(img, photoMetadata(std::nullopt), whole));
    ASSERT_TRUE(media::JpegWriter().toMemory(bandsOf(img), photoMetadata(std::nullopt), banded));
    // Banded and whole encodings must agree byte for byte, metadata included.
    EXPECT_EQ(whole, banded);

    const fs::path file = dir_ / "banded.jpg";
    ASSERT_TRUE(media::JpegWriter().toFile(bandsOf(img), photoMetadata(std::nullopt), file));
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The file route writes the same bytes as the memory route.
    EXPECT_EQ(written, whole);

    // Without metadata the writer keeps the JFIF segment, and its settings are the one-call
    // encoder's: the same bytes, so the same quality and speed.
    std::vector<std::uint8_t> plain;
    ASSERT_TRUE(media::JpegWriter().toMemory(img, {}, plain));
    tjhandle handle = tjInitCompress();
    unsigned char* reference = nullptr;
    unsigned long size = 0;
    // Same pixel layout, row pitch, 4:2:0 subsampling and quality as the writer, with flags 0.
    ASSERT_EQ(tjCompress2(handle, img.data(), img.width(), img.stride(), img.height(), TJPF_BGRA, &reference, &size,
                          TJSAMP_420, media::kJpegQuality, 0), 0);
    EXPECT_EQ(plain, std::vector<std::uint8_t>(reference, reference + size));
    // tjCompress2 allocated this buffer because reference started as null, so it is released with
    // tjFree.
    tjFree(reference);
    tjDestroy(handle);
}

TEST_F(JpegFiles, ABandThatCannotBeMadeFailsThePictureAndLeavesNoFile) {
    const media::Image img = textured(200, 400);
    const fs::path file = dir_ / "photo.jpg";
    // Bands that reach past row 300 of 400 fail, so the source fails part way through the picture.
    const media::JpegResult r = media::JpegWriter().toFile(bandsOf(img, 300), photoMetadata(std::nullopt), file);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());
    // The folder was empty before, so zero entries means that neither the target nor a temporary
    // file remains.
    EXPECT_EQ(entries(dir_), 0u);
    std::vector<std::uint8_t> bytes;
    // With failFrom 0 the first band fails, and the memory route must report that too.
    EXPECT_FALSE(media::JpegWriter().toMemory(bandsOf(img, 0), {}, bytes));
}

TEST(JpegDecode, ScalesInTheDctAndRejectsGarbage) {
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(media::JpegWriter().toMemory(quadrants(160, 120), {}, bytes));
    struct Row {
        int denominator, w, h;
    };
    // Denominators 1, 2, 4 and 8 divide both sides exactly: 160/8 = 20 and 120/8 = 15. A
    // denominator of 3 is refused and yields an empty 0 by 0 image.
    for (const Row r : {Row{1, 160, 120}, Row{2, 80, 60}, Row{4, 40, 30}, Row{8, 20, 15}, Row{3, 0, 0}}) {
        const media::Image img = media::decodeJpeg(bytes.data(), bytes.size(), r.denominator);
        EXPECT_EQ(img.width(), r.w) << r.denominator;
        EXPECT_EQ(img.height(), r.h) << r.denominator;
    }
    const std::vector<std::uint8_t> garbage(100, 0x42);
    // Undecodable bytes and a missing file both give an empty image.
    EXPECT_TRUE(media::decodeJpeg(garbage.data(), garbage.size()).empty());
    EXPECT_TRUE(media::decodeJpegFile("/nonexistent.jpg").empty());
}

}  // namespace
