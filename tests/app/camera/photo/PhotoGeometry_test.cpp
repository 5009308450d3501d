/*
 * Tests the geometry helpers behind photo composition: the turn angle for each camera side and
 * orientation, when mirroring applies, when a photo from a larger format is downscaled, where the
 * square cut falls, and, for every row of the back and front photo resolution tables, the output
 * size of a planned photo, checked both by photoOutputSize and by composing a blank frame.
 */
#include <gtest/gtest.h>

#include "app/camera/rules/CaptureModes.h"
#include "app/camera/photo/PhotoComposition.h"
#include "app/camera/photo/PhotoGeometry.h"
#include "app/camera/rules/ResolutionTables.h"

namespace camera {
namespace {

TEST(PhotoGeometry, TurnAngleByCameraSideAndOrientation) {
    struct Case {
        int orientation;
        int back;
        int front;
    };
    // Orientations 1 and 2 turn both sides alike, 270 and 90; 3 and 4 differ by side, back 0 and
    // 180, front 180 and 0. Values outside 1 to 4, such as 0, 5 and 6, get the orientation-1 angle
    // of 270.
    const Case cases[] = {{1, 270, 270}, {2, 90, 90}, {3, 0, 180}, {4, 180, 0}, {0, 270, 270}, {5, 270, 270}, {6, 270, 270}};
    for (const Case& c : cases) {
        EXPECT_EQ(photoTurnAngle(CameraDevBack, c.orientation), c.back) << "orientation " << c.orientation;
        EXPECT_EQ(photoTurnAngle(CameraDevFront, c.orientation), c.front) << "orientation " << c.orientation;
    }
}

TEST(PhotoGeometry, OnlyFrontPhotosAreMirroredAndOnlyWhenAsked) {
    EXPECT_TRUE(photoMirror(CameraDevFront, true));
    EXPECT_FALSE(photoMirror(CameraDevFront, false));
    // The mirror setting has no effect on back photos.
    EXPECT_FALSE(photoMirror(CameraDevBack, true));
}

TEST(PhotoGeometry, DownscaleOnlyForFallbackFormatsOnCapableDevices) {
    // Only calls with device 11 or 8, the flag true and a 4224x3168 format give a size; device 7,
    // the flag false, or a 4032x3024 format give none.
    EXPECT_FALSE(photoDownscaleSize(7, true, 4224, 3168, 3024, 270));
    EXPECT_FALSE(photoDownscaleSize(11, false, 4224, 3168, 3024, 270));
    EXPECT_FALSE(photoDownscaleSize(11, true, 4032, 3024, 3024, 270));
    // The 4:3 format is scaled to the given short side: 3024 gives 3024x4032 for angles 270 and
    // 90, and 2448 gives 3264x2448 for 0 and 180; the angle only decides which side is the width.
    EXPECT_EQ(photoDownscaleSize(11, true, 4224, 3168, 3024, 270), (PixelSize{3024, 4032}));
    EXPECT_EQ(photoDownscaleSize(11, true, 4224, 3168, 3024, 90), (PixelSize{3024, 4032}));
    EXPECT_EQ(photoDownscaleSize(8, true, 4224, 3168, 2448, 0), (PixelSize{3264, 2448}));
    EXPECT_EQ(photoDownscaleSize(8, true, 4224, 3168, 2448, 180), (PixelSize{3264, 2448}));
}

TEST(PhotoGeometry, SquareCutIsCentredAndClipped) {
    // A 3024x4032 portrait loses (4032 - 3024) / 2 = 504 rows at the top; the landscape case loses
    // 504 columns at the left.
    EXPECT_EQ(photoSquareCutRect(3024, 4032, 3024, 3024), (PixelRect{0, 504, 3024, 3024}));
    EXPECT_EQ(photoSquareCutRect(4032, 3024, 3024, 3024), (PixelRect{504, 0, 3024, 3024}));
    // An odd margin leaves its extra pixel after the cut.
    EXPECT_EQ(photoSquareCutRect(101, 50, 50, 50), (PixelRect{25, 0, 50, 50}));
    // A picture smaller than the cut gives what there is.
    EXPECT_EQ(photoSquareCutRect(1920, 1080, 2448, 2448), (PixelRect{0, 0, 1920, 1080}));
}

// Every photo row of both sides, served by its own format and, where the device may do so, by a
// larger 4:3 format; the photo must come out at the expected size, upright in both holds.
TEST(PhotoGeometry, EveryPhotoRowGivesItsSizeWithExactAndFallbackFormats) {
    struct Case {
        CameraDev dev;
        int formatW, formatH;  // the format in use
        bool fallback;
        int row;
        PixelSize portrait;
    };
    // Fallback rows use a format larger than the row asks for; front 4032x3024 for row 0 gives
    // 2320x3093, as 2320 * 4 / 3 = 3093.3 is kept as 3093.
    const Case cases[] = {
        {CameraDevBack, 4032, 3024, false, 0, {3024, 4032}},
        {CameraDevBack, 3840, 2160, false, 1, {2160, 3840}},
        {CameraDevBack, 3264, 2448, false, 2, {2448, 3264}},
        {CameraDevBack, 2592, 1936, false, 3, {1936, 2592}},
        {CameraDevBack, 4032, 3024, false, 4, {3024, 3024}},
        {CameraDevBack, 3264, 2448, false, 5, {2448, 2448}},
        {CameraDevBack, 1920, 1080, false, 6, {1080, 1920}},
        {CameraDevBack, 1280, 720, false, 7, {720, 1280}},
        {CameraDevBack, 4224, 3168, true, 0, {3024, 4032}},
        {CameraDevBack, 4224, 3168, true, 2, {2448, 3264}},
        {CameraDevBack, 4224, 3168, true, 4, {3024, 3024}},
        {CameraDevBack, 4224, 3168, true, 5, {2448, 2448}},
        {CameraDevBack, 4032, 3024, true, 2, {2448, 3264}},
        {CameraDevBack, 4032, 3024, true, 5, {2448, 2448}},
        {CameraDevFront, 3088, 2320, false, 0, {2320, 3088}},
        {CameraDevFront, 3088, 2316, false, 1, {2316, 3088}},
        {CameraDevFront, 3088, 2320, false, 2, {2320, 2320}},
        {CameraDevFront, 3088, 2316, false, 3, {2316, 2316}},
        {CameraDevFront, 1280, 960, false, 4, {960, 1280}},
        {CameraDevFront, 1280, 960, false, 5, {960, 960}},
        {CameraDevFront, 640, 480, false, 6, {480, 640}},
        {CameraDevFront, 4032, 3024, true, 0, {2320, 3093}},
        {CameraDevFront, 4032, 3024, true, 2, {2320, 2320}},
    };
    const ResoTable& back = resolutionPhotoBackCandidates();
    const ResoTable& front = resolutionPhotoFrontCandidates();
    // The counts pin the tables, so the row indexes in the cases stay valid.
    ASSERT_EQ(back.size(), 8u);
    ASSERT_EQ(front.size(), 7u);
    for (const Case& c : cases) {
        const ResoRow& row = (c.dev == CameraDevBack ? back : front).at(static_cast<std::size_t>(c.row));
        SCOPED_TRACE(::testing::Message() << (c.dev == CameraDevBack ? "back" : "front") << " row " << c.row << " on "
                                        << c.formatW << "x" << c.formatH);
        PhotoInputs in;
        in.cameraDev = c.dev;
        // One device value for every case, so whether the format is downscaled is left to
        // maxResolutionFlg and the format size.
        in.device = 11;
        in.maxResolutionFlg = c.fallback;
        in.orgWidth = c.formatW;
        in.orgHeight = c.formatH;
        // The row's save size is the size asked of the photo.
        in.videoWidth = row.SaveW;
        in.videoHeight = row.SaveH;

        in.orientationNow = 1;
        const PhotoPlan portrait = photoPlan(in);
        EXPECT_EQ(photoOutputSize(portrait, c.formatW, c.formatH), c.portrait);
        // The real pixels agree with the plan.
        const media::Image photo = composePhoto(media::Image::create(c.formatW, c.formatH), portrait, std::nullopt);
        EXPECT_EQ((PixelSize{photo.width(), photo.height()}), c.portrait);

        // Orientation 3 is a landscape hold: the same size with width and height swapped.
        in.orientationNow = 3;
        const PixelSize landscape = photoOutputSize(photoPlan(in), c.formatW, c.formatH);
        EXPECT_EQ(landscape, (PixelSize{c.portrait.height, c.portrait.width}));
    }
}

}  // namespace
}  // namespace camera
