/*
 * Checks how previewLayerGeometry places the preview layer inside a container rect for a given
 * output size, camera mode and notch flag, and which video gravity it picks. It also checks how
 * movieViewY offsets the container on notched screens. Each table-driven test runs every case
 * under a SCOPED_TRACE label, so a failure names its case. Frames are compared field by field
 * within 1e-4 because the expected values come from fractional arithmetic.
 */
#include "app/camera/rules/PreviewGeometry.h"

#include <gtest/gtest.h>

namespace camera {
namespace {

using capture::VideoGravity;

// One layout case: the container, the output width and height in pixels, the mode, the notch flag,
// and the expected frame and gravity.
struct LayerCase {
    const char* what;
    core::Rect container;
    int w, h;
    CameraPosi posi;
    bool notched;
    core::Rect frame;
    VideoGravity gravity;
};

TEST(PreviewGeometry, LayerFrameForEachOutputShape) {
    // The expected frames follow from these numbers. A photo square spans the width and is centred
    // at (667 - 375) / 2 = 146, or sits at (693.03 - 390) / 2.6 = 116.55 on a notched screen. A
    // 4:3 photo is 375 x 500 at (667 - 500) / 2 = 83.5. A 16:9 movie fills the height, 667 * 1080
    // / 1920 = 375.1875 wide, so it starts at -0.09375.
    const LayerCase cases[] = {
        {"square on a notched phone", {0, 0, 390, 693.03}, 3024, 3024, CameraPosiPhoto, true,
         {0, (693.03 - 390) / 2.6, 390, 390}, VideoGravity::ResizeAspectFill},
        {"square on a plain phone", {0, 0, 375, 667}, 3024, 3024, CameraPosiPhoto, false, {0, 146, 375, 375},
         VideoGravity::ResizeAspectFill},
        {"4:3 photo", {0, 0, 375, 667}, 4032, 3024, CameraPosiPhoto, false, {0, 83.5, 375, 500},
         VideoGravity::ResizeAspect},
        {"16:9 movie", {0, 0, 375, 667}, 1920, 1080, CameraPosiVideo, false, {-0.09375, 0, 375.1875, 667},
         VideoGravity::ResizeAspect},
        // A square output in video mode is not the photo square: it is laid out by its ratio.
        {"square in video mode", {0, 0, 375, 667}, 1080, 1080, CameraPosiVideo, false, {-146, 0, 667, 667},
         VideoGravity::ResizeAspect},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto g = previewLayerGeometry(c.container, c.w, c.h, c.posi, c.notched);
        // ASSERT ends this case before the empty optional could be dereferenced below.
        ASSERT_TRUE(g.has_value());
        EXPECT_NEAR(g->frame.minX(), c.frame.minX(), 1e-4);
        EXPECT_NEAR(g->frame.minY(), c.frame.minY(), 1e-4);
        EXPECT_NEAR(g->frame.width(), c.frame.width(), 1e-4);
        EXPECT_NEAR(g->frame.height(), c.frame.height(), 1e-4);
        EXPECT_EQ(g->gravity, c.gravity);
    }
}

TEST(PreviewGeometry, SquareSitsHigherOnNotchedScreens) {
    const auto notched = previewLayerGeometry({0, 0, 390, 693.03}, 3024, 3024, CameraPosiPhoto, true);
    ASSERT_TRUE(notched);
    EXPECT_NEAR(notched->frame.minY(), 116.55, 1e-3);
}

// A zero output dimension or an empty container yields no geometry at all rather than a frame.
TEST(PreviewGeometry, NoSizeNeverReachesThePreview) {
    EXPECT_FALSE(previewLayerGeometry({0, 0, 375, 667}, 0, 0, CameraPosiPhoto, false));
    EXPECT_FALSE(previewLayerGeometry({0, 0, 375, 667}, 1920, 0, CameraPosiVideo, false));
    EXPECT_FALSE(previewLayerGeometry({0, 0, 0, 0}, 1920, 1080, CameraPosiVideo, false));
}

struct MoveCase {
    int fw, fh;
    bool notched;
    std::optional<double> y;
};

TEST(PreviewGeometry, ContainerPlacementOnNotchedScreens) {
    // 375 * 1.777 = 666.375, so the centred offset is (728 - 666.375) / 2 = 30.8125. The 16:9
    // outputs add 8 to it, and the 4:3 and square outputs subtract 29.
    const double base = 728, movie = 375 * 1.777;
    const MoveCase cases[] = {
        {1920, 1080, true, (base - movie) / 2 + 8},
        {3840, 2160, true, (base - movie) / 2 + 8},
        {4032, 3024, true, (base - movie) / 2 - 29},
        {3024, 3024, true, (base - movie) / 2 - 29},
        {1920, 1080, false, std::nullopt},
        {0, 0, true, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.fw << "x" << c.fh << " notched " << c.notched);
        const auto y = movieViewY(base, movie, c.fw, c.fh, c.notched);
        // A plain screen or a zero output size gives no value, so presence is compared before the
        // number.
        ASSERT_EQ(y.has_value(), c.y.has_value());
        if (y) {
            EXPECT_NEAR(*y, *c.y, 1e-9);
        }
    }
}

}  // namespace
}  // namespace camera
