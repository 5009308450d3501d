/*
 * Tests the software H.264 encoder choice. encoderPresetFor picks a preset from width, height and
 * frame rate. softwareEncoderFor builds full settings, and describe() turns those settings into
 * one readable line.
 */
#include "platform/media/encoder_choice.h"

#include <gtest/gtest.h>

namespace media {
namespace {

TEST(EncoderChoiceTest, HeavierThan1080pAt30TakesTheFasterPreset) {
    struct Row {
        int width, height, fps;
        const char* preset;
    };
    // 1920x1088 at 30 fps is 62,668,800 pixels a second and stays superfast. 640x480 at 240 fps is
    // 73,728,000 and gets ultrafast, so the switch falls between those rates.
    const Row rows[] = {
        {1280, 720, 30, "superfast"},  {1280, 720, 60, "superfast"},  {1920, 1080, 30, "superfast"},
        {1920, 1088, 30, "superfast"}, {1920, 1080, 60, "ultrafast"}, {3840, 2160, 30, "ultrafast"},
        {3840, 2160, 24, "ultrafast"}, {640, 480, 240, "ultrafast"}, {640, 480, 120, "superfast"},
    };
    for (const Row& r : rows) EXPECT_EQ(encoderPresetFor(r.width, r.height, r.fps), r.preset) << r.width << "x" << r.height << "@" << r.fps;
}

TEST(EncoderChoiceTest, EveryBackVideoRowGetsSettingsForItsPixelRate) {
    struct Row {
        int width, height, fps;
        const char* description;
    };
    // 1920x1088 at 60 fps, 125,337,600 pixels a second, keeps crf 23. At 61 fps, 127,426,560, it
    // moves to qp 22 with extra x264 parameters.
    const Row rows[] = {
        {3840, 2160, 30,
         "libx264 preset ultrafast, qp 22, 3 threads, chroma-me=0:deadzone-inter=32:deadzone-intra=32"},
        {1920, 1080, 60, "libx264 preset ultrafast, crf 23, 3 threads"},
        {1920, 1080, 30, "libx264 preset superfast, crf 23, 3 threads"},
        {1280, 720, 30, "libx264 preset superfast, crf 23, 3 threads"},
        {1920, 1088, 60, "libx264 preset ultrafast, crf 23, 3 threads"},
        {1920, 1088, 61,
         "libx264 preset ultrafast, qp 22, 3 threads, chroma-me=0:deadzone-inter=32:deadzone-intra=32"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(describe(softwareEncoderFor(r.width, r.height, r.fps)), r.description)
            << r.width << "x" << r.height << "@" << r.fps;
}

TEST(EncoderChoiceTest, DescriptionNamesEverySetting) {
    SoftwareEncoderSettings s;
    s.preset = "ultrafast";
    s.quality = 26;
    s.threads = 1;
    // One thread is written in the singular, and no parameter text is added while x264Params is
    // unset.
    EXPECT_EQ(describe(s), "libx264 preset ultrafast, crf 26, 1 thread");
    s.threads = 3;
    s.x264Params = "sliced-threads=1";
    EXPECT_EQ(describe(s), "libx264 preset ultrafast, crf 26, 3 threads, sliced-threads=1");
    s.constantQuantiser = true;
    // The constant quantiser changes only the word crf to qp, and the number stays the same.
    EXPECT_EQ(describe(s), "libx264 preset ultrafast, qp 26, 3 threads, sliced-threads=1");
}

}  // namespace
}  // namespace media
