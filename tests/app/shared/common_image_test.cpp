/*
 * Tests the image helpers used when saving photos: right-angle rotation and mirroring, resizing to
 * an exact size, and choosing a font size for the date stamp. Further tests cover the stamp's kept
 * overlay, its layout and origin, and drawing it onto a photo. The drawing tests compare pixels
 * before and after to find the changed box, check that box against the computed text box, and view
 * the result as the EXIF orientation shows it to confirm the stamp sits upright at the bottom
 * right. The last tests save a JPEG with dates, orientation and GPS, then read the tags back with
 * exiftool.
 */
#include "app/shared/common_image.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/media/pixel_ops.h"
#include "tests/platform/media/test_pictures.h"
#include "tests/platform/media/tool_runner.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using namespace testing_pictures;

namespace {

// The stamp text used by most tests; its width at each font size drives the size search.
const std::string kStamp = "2024/05/06 07:08";

TEST(CommonImage, RotateImageTakesOnlyRightAngles) {
    const media::Image src = quadrants(4032, 3024);
    // Only 90, 180 and 270 are accepted: 0 and 360 are refused along with angles off a right
    // angle.
    for (int angle : {0, 45, -90, 360, 91}) EXPECT_FALSE(common::rotateImage(src, angle)) << angle;

    struct Case {
        int angle, w, h;
        std::array<Bgr, 4> expected;
    };
    // In quadrantColours' order the source reads red, green, blue, white. A turn of 90 or 270
    // swaps width and height, and the two turn the quadrants in opposite directions.
    for (const Case& c : {Case{90, 3024, 4032, {kGreen, kWhite, kRed, kBlue}},
                          Case{180, 4032, 3024, {kWhite, kBlue, kGreen, kRed}},
                          Case{270, 3024, 4032, {kBlue, kRed, kWhite, kGreen}}}) {
        const auto out = common::rotateImage(src, c.angle);
        ASSERT_TRUE(out) << c.angle;
        EXPECT_EQ(out->width(), c.w);
        EXPECT_EQ(out->height(), c.h);
        EXPECT_EQ(quadrantColours(*out), c.expected) << c.angle;
    }
    EXPECT_TRUE(samePixels(*common::rotateImage(*common::rotateImage(src, 90), 270), src));
    // Inversion swaps the first pair and the last pair of quadrants, and applying it twice gives
    // the source back.
    EXPECT_TRUE(samePixels(common::photoInversion(common::photoInversion(src)), src));
    EXPECT_EQ(quadrantColours(common::photoInversion(src)), (std::array<Bgr, 4>{kGreen, kRed, kWhite, kBlue}));
    EXPECT_FALSE(common::rotateImage(media::Image{}, 90));
}

TEST(CommonImage, ResizeStretchesToTheExactSize) {
    const media::Image src = quadrants(160, 120);
    struct Case {
        core::Size size;
        int w, h;
    };
    // Fractional sizes round to whole pixels: 12.6 by 40.2 gives 13 by 40.
    for (const Case& c : {Case{{300, 100}, 300, 100}, Case{{80, 60}, 80, 60}, Case{{12.6, 40.2}, 13, 40}}) {
        const media::Image out = common::resizedImage2(src, c.size);
        EXPECT_EQ(out.width(), c.w);
        EXPECT_EQ(out.height(), c.h);
    }
    const auto wide = quadrantColours(common::resizedImage2(src, {300, 100}));
    const std::array<Bgr, 4> expected{kRed, kGreen, kBlue, kWhite};
    // Each quadrant keeps its colour to within 3 per channel, which would fail if the image were
    // cropped rather than stretched.
    for (int q = 0; q < 4; ++q) EXPECT_TRUE(near(wide[q], expected[q], 3)) << "stretching cropped quadrant " << q;
}

TEST(CommonImage, FontSizeIsTheFirstEvenSizeWiderThanTheWidth) {
    // A width of 0 gives the smallest size, 10, and a width that no size exceeds gives 50.
    EXPECT_EQ(common::textToFontSize(kStamp, 0), 10);
    EXPECT_EQ(common::textToFontSize(kStamp, 1000000), 50);
    // Only the largest size is wider: the search must reach the end of the range.
    const long widest = static_cast<long>(media::measureText(kStamp, common::stampFont(298)).width) - 1;
    EXPECT_EQ(common::textToFontSize(kStamp, widest), 298);
    for (long width : {180L, 582L, 720L}) {
        const long size = common::textToFontSize(kStamp, width);
        // The size is even, the text at that size is wider than the width, and at the next smaller
        // even size it is not.
        EXPECT_EQ(size % 2, 0);
        EXPECT_GT(media::measureText(kStamp, common::stampFont(size)).width, width);
        EXPECT_LE(media::measureText(kStamp, common::stampFont(size - 2)).width, width);
    }
}

TEST(CommonImage, KeptStampIsOnlyReusedForTheSameTextAndPicture) {
    // The stamp is kept between photos; a new minute or another picture size must not get the old one.
    const auto first = common::dateStampOverlay(800, 600, kStamp, 1, true);
    const auto again = common::dateStampOverlay(800, 600, kStamp, 1, true);
    EXPECT_EQ(first, again);
    const auto nextMinute = common::dateStampOverlay(800, 600, "2024/05/06 07:09", 1, true);
    ASSERT_FALSE(nextMinute->pixels.empty());
    // sharesBufferWith shows that the new minute got its own pixel buffer rather than the kept
    // one.
    EXPECT_FALSE(nextMinute->pixels.sharesBufferWith(first->pixels));
    const auto portrait = common::dateStampOverlay(600, 800, kStamp, 1, true);
    EXPECT_NE(portrait->y, first->y);
    // Back to the first: drawn again, the same pixels in the same place.
    const auto back = common::dateStampOverlay(800, 600, kStamp, 1, true);
    // Another stamp has replaced the kept one, so the first arguments are drawn again and must
    // match the first result pixel for pixel.
    EXPECT_EQ(back->x, first->x);
    EXPECT_EQ(back->y, first->y);
    EXPECT_TRUE(samePixels(back->pixels, first->pixels));
}

TEST(CommonImage, DateStampLayoutTable) {
    struct Case {
        int w, h;
        long orientation;
        bool fixed;
        double L, k;
        long W;
    };
    // L is the reference length, k the height factor and W the target text width. The long
    // decimals are the single-precision values of 2.6 and 3.1 widened to double. W keeps the same
    // ratio to L in every row, about 0.238: 3024 gives 720, 2448 gives 582 and 4032 gives 960.
    const Case cases[] = {
        {3024, 4032, 1, true, 3024, 2.5999999046325684, 720},
        {4032, 3024, 1, true, 3024, 3.0999999046325684, 720},
        {2448, 2448, 1, true, 2448, 3.0999999046325684, 582},
        {4032, 3024, 6, false, 3024, 2.5999999046325684, 720},
        {4032, 3024, 8, false, 3024, 2.5999999046325684, 720},
        {4032, 3024, 1, false, 3024, 3.0, 720},
        {3024, 4032, 3, false, 4032, 3.0, 960},
    };
    for (const Case& c : cases) {
        const auto layout = common::dateStampLayout(c.w, c.h, c.orientation, c.fixed);
        EXPECT_EQ(layout.referenceLength, c.L) << c.w << "x" << c.h << " o" << c.orientation;
        EXPECT_EQ(layout.heightFactor, c.k) << c.w << "x" << c.h << " o" << c.orientation;
        EXPECT_EQ(layout.targetWidth, c.W) << c.w << "x" << c.h << " o" << c.orientation;
    }
    // The origin is set back from the bottom right by 1.3 times the text width and k times the
    // text height: 4032 - 1.3 × 700 = 3122 and 3024 - 3.1 × 90 = 2745.
    const core::Point origin = common::dateStampOrigin(4032, 3024, 3.0999999046325684, {700, 90});
    EXPECT_DOUBLE_EQ(origin.x, 4032 - 1.2999999523162842 * 700);
    EXPECT_DOUBLE_EQ(origin.y, 3024 - 3.0999999046325684 * 90);
}

// Bounding box of the pixels that differ.
core::Rect changedBox(const media::Image& a, const media::Image& b) {
    // The bounds start inverted, so the first differing pixel sets all four. If no pixel differs,
    // x1 stays -1 and an empty rect is returned.
    int x0 = a.width(), y0 = a.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (pixel(a, x, y) != pixel(b, x, y)) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    if (x1 < 0) return {};
    // The bounds are inclusive, hence the + 1: a single changed pixel gives a 1 by 1 rect.
    return core::Rect(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
}

bool inside(const core::Rect& inner, const core::Rect& outer) {
    return inner.minX() >= outer.minX() && inner.minY() >= outer.minY() && inner.maxX() <= outer.maxX() &&
           inner.maxY() <= outer.maxY();
}

// The picture as a viewer shows it under the EXIF orientation.
media::Image displayed(const media::Image& img, long orientation) {
    // 3 is a half turn, 6 a quarter turn clockwise and 8 a quarter turn counterclockwise; any
    // other value is shown as stored.
    switch (orientation) {
        case 3: return media::rotate(img, media::Turn::Half);
        case 6: return media::rotate(img, media::Turn::Clockwise90);
        case 8: return media::rotate(img, media::Turn::Counterclockwise90);
        default: return img;
    }
}

TEST(CommonImage, StampSitsUprightInTheBottomRightCornerAsDisplayed) {
    struct Case {
        int w, h;
        long orientation;
        bool fixed;
    };
    for (const Case& c : {Case{1008, 756, 1, true}, Case{756, 1008, 1, true}, Case{612, 612, 1, true},
                          Case{1008, 756, 6, false}, Case{1008, 756, 8, false}, Case{1008, 756, 3, false}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " orientation " + std::to_string(c.orientation));
        media::Image src = media::Image::create(c.w, c.h);
        src.fill(90, 120, 150);
        // A deep copy, so a later write into src cannot also change this reference.
        const media::Image before = src.clone();
        const media::Image out = common::photoAndText(src, kStamp, c.orientation, c.fixed);
        ASSERT_EQ(out.width(), c.w);
        ASSERT_EQ(out.height(), c.h);
        EXPECT_TRUE(samePixels(src, before)) << "the source was drawn on";
        // Handed over, the picture is stamped in its own buffer.
        media::Image owned = before.clone();
        const std::uint8_t* buffer = owned.data();
        // Moving an image in lets the stamp draw into its own buffer. The data pointer shows no
        // copy was made, and the pixels must match the result of the copying call.
        const media::Image inPlace = common::photoAndText(std::move(owned), kStamp, c.orientation, c.fixed);
        EXPECT_EQ(inPlace.data(), buffer);
        EXPECT_TRUE(samePixels(inPlace, out));

        const core::Rect changed = changedBox(before, out);
        ASSERT_FALSE(changed.isEmpty());
        EXPECT_TRUE(inside(changed, common::photoAndTextBounds(src, kStamp, c.orientation, c.fixed)));

        // Measured on the displayed view, the changed box must start right of and below the centre
        // and be more than twice as wide as it is tall.
        const core::Rect shown = changedBox(displayed(before, c.orientation), displayed(out, c.orientation));
        const media::Image view = displayed(out, c.orientation);
        EXPECT_GT(shown.minX(), view.width() / 2.0);
        EXPECT_GT(shown.minY(), view.height() / 2.0);
        EXPECT_GT(shown.width(), 2 * shown.height()) << "the stamp does not read across";
    }
}

TEST(CommonImage, StampChangesOnlyItsTextBoxAndShadowMargin) {
    media::Image src = media::Image::create(4032, 3024);
    src.fill(200, 180, 160);
    const media::Image out = common::photoAndText(src, kStamp, 1, true);

    // Rebuilds the box the stamp should fill from the public layout, font size and origin helpers,
    // using this picture's size.
    const auto layout = common::dateStampLayout(4032, 3024, 1, true);
    const long size = common::textToFontSize(kStamp, layout.targetWidth);
    const core::Size text = media::measureText(kStamp, common::stampFont(size));
    const core::Point origin = common::dateStampOrigin(4032, 3024, layout.heightFactor, text);
    // The text box of the layout, then the shadow's blur of 9 and a pixel of antialiasing.
    const core::Rect box = core::Rect(origin.x, origin.y, text.width + 2, text.height).insetBy(-10, -10);
    const core::Rect changed = changedBox(src, out);
    ASSERT_FALSE(changed.isEmpty());
    EXPECT_TRUE(inside(changed, box)) << "changed " << changed.minX() << "," << changed.minY() << " " << changed.width()
                                      << "x" << changed.height() << " box " << box.minX() << "," << box.minY() << " "
                                      << box.width() << "x" << box.height();
    // Most of the box is reached: the shadow spreads around the glyphs.
    EXPECT_GT(changed.width(), text.width);
}

class PhotoFileSave : public ::testing::Test {
protected:
    const TempDir folder_{"common-image"};
    const fs::path dir_ = folder_.path();
};

TEST_F(PhotoFileSave, WritesDatesOrientationAndGps) {
    media::JpegMetadata meta;
    meta.orientation = 1;
    meta.dateTimeOriginal = meta.dateTimeDigitized = "2024:05:06 07:08:09";
    // Negative latitude, longitude and altitude must come back as the S, W and below-sea-level
    // references, each with a positive magnitude.
    meta.gps = media::GpsPosition{-22.9068f, -43.1729f, -3.5f};
    const fs::path file = dir_ / "temp_Photo2.jpg";
    const media::Image img = common::photoAndText(quadrants(640, 480), kStamp, 1, true);
    ASSERT_TRUE(common::subPhotoFileSave(img, meta, file));
    // -n gives numeric values and -G prefixes each tag with its group, hence the EXIF: keys.
    const auto r = testing_tools::runTool({"exiftool", "-n", "-json", "-G", file.string()});
    ASSERT_EQ(r.exitCode, 0);
    const auto tags = nlohmann::json::parse(r.out).at(0);
    EXPECT_EQ(tags.value("EXIF:DateTimeOriginal", ""), "2024:05:06 07:08:09");
    // exiftool names the digitized time CreateDate.
    EXPECT_EQ(tags.value("EXIF:CreateDate", ""), "2024:05:06 07:08:09");
    EXPECT_EQ(tags.value("EXIF:Orientation", 0), 1);
    EXPECT_EQ(tags.value("EXIF:GPSLatitudeRef", ""), "S");
    EXPECT_EQ(tags.value("EXIF:GPSLongitudeRef", ""), "W");
    EXPECT_EQ(tags.value("EXIF:GPSAltitudeRef", -1), 1);
    EXPECT_NEAR(tags.value("EXIF:GPSLatitude", 0.0), 22.9068, 1e-5);
    EXPECT_NEAR(tags.value("EXIF:GPSAltitude", 0.0), 3.5, 1e-3);
    const media::Image back = media::decodeJpegFile(file);
    EXPECT_EQ(back.width(), 640);
    EXPECT_EQ(back.height(), 480);
}

TEST_F(PhotoFileSave, AFileThatCannotBeWrittenIsAFailure) {
    // The parent folder does not exist; saving must fail without creating either the folder or the
    // file.
    const fs::path file = dir_ / "no-such-folder" / "temp_Photo2.jpg";
    const media::JpegResult r = common::subPhotoFileSave(quadrants(64, 48), {}, file);
    EXPECT_FALSE(r);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(fs::exists(file.parent_path()));
}

}  // namespace
