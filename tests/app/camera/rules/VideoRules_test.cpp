/*
 * Covers three small rules: the next movie name from the newest asset's name, the recording
 * timer's text and colour, and the recording orientation from a device orientation number. The
 * name rule reads the four characters after a four-character prefix and takes their leading
 * digits. It adds one and writes IMG_, at least four digits and .MOV, wrapping 9999 to 0001. The
 * timer floors to whole seconds and lets minutes run past 99.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/camera/rules/NextFileName.h"
#include "app/camera/rules/RecTimeLabel.h"
#include "app/camera/rules/RecordingOrientation.h"

namespace camera {
namespace {

TEST(NextFileNameTest, ContinuesTheNewestAssetsNumber) {
    struct Case {
        const char* newest;
        const char* next;
    };
    // 9999 wraps to 0001 rather than 10000, and a number read as 0 also gives 0001; DSC_12345
    // reads only 1234.
    const Case cases[] = {
        {"IMG_1234.JPG", "IMG_1235.MOV"},
        {"IMG_0041.MOV", "IMG_0042.MOV"},
        {"IMG_0041.JPG", "IMG_0042.MOV"},
        {"IMG_9998.JPG", "IMG_9999.MOV"},
        {"IMG_9999.MOV", "IMG_0001.MOV"},
        {"IMG_0000.JPG", "IMG_0001.MOV"},
        // No digits where the number sits: read as 0.
        {"photo.jpeg", "IMG_0001.MOV"},
        {"IMG_ABCD.MOV", "IMG_0001.MOV"},
        // Only the leading digits of the stretch count.
        {"IMG_12ab.MOV", "IMG_0013.MOV"},
        {"DSC_12345.JPG", "IMG_1235.MOV"},
        // Shorter than eight characters: what there is of the stretch, never past the end.
        {"IMG_7", "IMG_0008.MOV"},
        {"IMG_42", "IMG_0043.MOV"},
        {"IMG_", "IMG_0001.MOV"},
        {"A.MOV", "IMG_0001.MOV"},
        {"", "IMG_0001.MOV"},
    };
    for (const Case& c : cases) EXPECT_EQ(nextVideoFileName(c.newest), c.next) << c.newest;
}

TEST(NextFileNameTest, FormatsFourDigitsAtLeast) {
    EXPECT_EQ(videoFileName(1), "IMG_0001.MOV");
    EXPECT_EQ(videoFileName(9999), "IMG_9999.MOV");
    // fileNumberOf reads the number back without its leading zeros.
    EXPECT_EQ(fileNumberOf("IMG_0100.JPG"), 100);
}

TEST(RecTimeLabelTest, CountsWholeMinutesAndSecondsInRed) {
    struct Case {
        float seconds;
        const char* text;
    };
    // 0.95 s still shows 00:00 and 3600 s shows 60:00: seconds are cut down to whole ones and
    // minutes are never folded into hours.
    const Case cases[] = {
        {0.0f, "00:00"},   {0.95f, "00:00"},   {1.0f, "00:01"},      {59.9f, "00:59"},    {60.0f, "01:00"},
        {65.4f, "01:05"},  {3599.9f, "59:59"}, {3600.0f, "60:00"},   {5999.0f, "99:59"},  {6000.0f, "100:00"},
        {6061.0f, "101:01"},
    };
    for (const Case& c : cases) {
        const RecTimeLabelLook look = recTimeLabel(c.seconds);
        EXPECT_EQ(look.text, c.text) << c.seconds;
        // Every running value uses the same red, with each component compared as a double.
        EXPECT_DOUBLE_EQ(look.color.r, 0.9);
        EXPECT_DOUBLE_EQ(look.color.g, 0.07);
        EXPECT_DOUBLE_EQ(look.color.b, 0.15);
        EXPECT_DOUBLE_EQ(look.color.a, 0.95);
    }
}

TEST(RecTimeLabelTest, IdleShowsZeroInGrey) {
    // With no recording time the label shows 00:00 in a translucent grey.
    const RecTimeLabelLook look = recTimeLabel(std::nullopt);
    EXPECT_EQ(look.text, "00:00");
    EXPECT_DOUBLE_EQ(look.color.r, 0.8);
    EXPECT_DOUBLE_EQ(look.color.g, 0.8);
    EXPECT_DOUBLE_EQ(look.color.b, 0.8);
    EXPECT_DOUBLE_EQ(look.color.a, 0.8);
}

TEST(RecordingOrientationTest, KeepsUpsideDownAndLandscapesElsePortrait) {
    using O = capture::RecordingOrientation;
    struct Case {
        int orientationNow;
        O expected;
    };
    // Values 2, 3 and 4 map to their own orientation; 0, 1, 5, 6 and the out-of-range -1 all fall
    // back to portrait.
    const Case cases[] = {{0, O::Portrait},       {1, O::Portrait},      {2, O::PortraitUpsideDown},
                          {3, O::LandscapeRight}, {4, O::LandscapeLeft}, {5, O::Portrait},
                          {6, O::Portrait},       {-1, O::Portrait}};
    for (const Case& c : cases) {
        EXPECT_EQ(recordingOrientationFor(c.orientationNow), c.expected) << c.orientationNow;
        // The enum's numbers must equal the input for 2 to 4, and portrait must be 1.
        EXPECT_EQ(static_cast<int>(recordingOrientationFor(c.orientationNow)),
                  (c.orientationNow >= 2 && c.orientationNow <= 4) ? c.orientationNow : 1);
    }
}

}  // namespace
}  // namespace camera
