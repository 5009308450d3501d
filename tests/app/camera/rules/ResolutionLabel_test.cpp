/*
 * Checks the short resolution texts. A photo label is the width times the scale, rounded up, or
 * empty for a non-positive width or a zero, NaN or infinite scale. A video label depends on the
 * side, the width and the frame rate.
 */
#include "app/camera/rules/ResolutionLabel.h"

#include <gtest/gtest.h>

#include <limits>

namespace camera {
namespace {

TEST(ResolutionLabel, PhotoWidthAsWholeNumber) {
    struct Case {
        int width;
        float resoUp;
        const char* text;
    };
    // 1000 * 1.5 gives 1500 exactly, while 1001 * 1.5 = 1501.5 is written 1502.
    const Case cases[] = {
        {4032, 1.0f, "4032"}, {3024, 1.0f, "3024"}, {1280, 1.0f, "1280"},
        {1000, 1.5f, "1500"}, {1001, 1.5f, "1502"},  // rounded up
        {0, 1.0f, ""},        {-4, 1.0f, ""},         {4032, 0.0f, ""},
        {4032, std::numeric_limits<float>::quiet_NaN(), ""},
        {4032, std::numeric_limits<float>::infinity(), ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(photoResolutionLabel(c.width, c.resoUp), c.text) << c.width << " x " << c.resoUp;
    }
}

TEST(ResolutionLabel, VideoTexts) {
    struct Case {
        CameraDev dev;
        int width;
        int fps;
        const char* text;
    };
    // On the back, 1920 reads FHD 60 only at 60 frames, not at 59, and 640 has no label. The front
    // never shows a rate, writes 640 as its number and has no 4K label.
    const Case cases[] = {
        {CameraDevBack, 1280, 30, "HD"},   {CameraDevBack, 1920, 60, "FHD 60"}, {CameraDevBack, 1920, 30, "FHD"},
        {CameraDevBack, 1920, 59, "FHD"},  {CameraDevBack, 3840, 30, "4K"},     {CameraDevBack, 640, 30, ""},
        {CameraDevBack, 0, 0, ""},         {CameraDevFront, 640, 30, "640"},    {CameraDevFront, 1280, 30, "HD"},
        {CameraDevFront, 1920, 60, "FHD"}, {CameraDevFront, 3840, 30, ""},      {CameraDevFront, 0, 30, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(videoResolutionLabel(c.dev, c.width, c.fps), c.text) << c.dev << " " << c.width << " " << c.fps;
    }
}

}  // namespace
}  // namespace camera
