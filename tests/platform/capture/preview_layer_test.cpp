#include "platform/capture/preview_layer.h"

#include <gtest/gtest.h>

namespace capture {
namespace {

constexpr double kEps = 1e-9;

struct Case {
    const char* name;
    core::Size frame;
    core::Rect bounds;
    VideoGravity gravity;
    bool mirrored;  // front camera
    core::Point point;
    core::Point poi;
};

// A portrait view of 300 x 600 points shows a 16:9 frame cropped: 60 of the frame's 1080 rows
// fall off each side once it is turned upright.
const Case kCases[] = {
    {"centre", {1920, 1080}, {0, 0, 300, 600}, VideoGravity::ResizeAspectFill, false, {150, 300}, {0.5, 0.5}},
    {"back top left", {1920, 1080}, {0, 0, 300, 600}, VideoGravity::ResizeAspectFill, false, {0, 0}, {0, 1020.0 / 1080}},
    {"back bottom right", {1920, 1080}, {0, 0, 300, 600}, VideoGravity::ResizeAspectFill, false, {300, 600},
     {1, 60.0 / 1080}},
    {"back inside the crop band", {1920, 1080}, {0, 0, 300, 600}, VideoGravity::ResizeAspectFill, false, {15, 60},
     {0.1, (1080 - 60 - 48.0) / 1080}},
    {"front top left", {1920, 1080}, {0, 0, 300, 600}, VideoGravity::ResizeAspectFill, true, {0, 0}, {0, 60.0 / 1080}},
    {"front top right", {1920, 1080}, {0, 0, 300, 600}, VideoGravity::ResizeAspectFill, true, {300, 0},
     {0, 1020.0 / 1080}},
    {"front centre", {1920, 1080}, {0, 0, 300, 600}, VideoGravity::ResizeAspectFill, true, {150, 300}, {0.5, 0.5}},
    // 4:3 in a 3:4 view fits exactly: the plain quarter-turn formula.
    {"4:3 exact fit", {640, 480}, {0, 0, 300, 400}, VideoGravity::ResizeAspectFill, false, {0, 0}, {0, 1}},
    {"4:3 exact fit front", {640, 480}, {0, 0, 300, 400}, VideoGravity::ResizeAspectFill, true, {75, 100}, {0.25, 0.25}},
    // Letterboxed: a point on the margin gives the nearest edge.
    {"4:3 letterbox margin", {640, 480}, {0, 0, 300, 600}, VideoGravity::ResizeAspect, false, {150, 50}, {0, 0.5}},
    {"4:3 letterbox picture", {640, 480}, {0, 0, 300, 600}, VideoGravity::ResizeAspect, false, {150, 200}, {0.25, 0.5}},
    // A square frame is not turned.
    {"square", {1080, 1080}, {0, 0, 300, 600}, VideoGravity::ResizeAspectFill, false, {0, 0}, {0.25, 0}},
    // A landscape view is not turned either.
    {"landscape view", {1920, 1080}, {0, 0, 600, 300}, VideoGravity::ResizeAspectFill, false, {0, 0}, {0, 60.0 / 1080}},
};

TEST(PreviewMapping, LayerPointsToPointsOfInterest) {
    for (const Case& c : kCases) {
        const PreviewMapping m = previewMapping(c.frame, c.bounds, c.gravity, c.mirrored);
        const core::Point poi = m.pointOfInterest(c.point);
        EXPECT_NEAR(poi.x, c.poi.x, kEps) << c.name;
        EXPECT_NEAR(poi.y, c.poi.y, kEps) << c.name;
    }
}

TEST(PreviewMapping, RoundTripInsideThePicture) {
    for (const Case& c : kCases) {
        const PreviewMapping m = previewMapping(c.frame, c.bounds, c.gravity, c.mirrored);
        const core::Rect& shown = m.place.destination.intersection(c.bounds);
        for (double fx : {0.0, 0.1, 0.5, 0.93, 1.0}) {
            for (double fy : {0.0, 0.37, 1.0}) {
                const core::Point p{shown.minX() + fx * shown.width(), shown.minY() + fy * shown.height()};
                const core::Point back = m.pointForPointOfInterest(m.pointOfInterest(p));
                EXPECT_NEAR(back.x, p.x, 1e-6) << c.name << " " << fx << "," << fy;
                EXPECT_NEAR(back.y, p.y, 1e-6) << c.name << " " << fx << "," << fy;
            }
        }
    }
}

TEST(PreviewMapping, BeforeTheFirstFrameTheViewIsTakenAsTheTurnedFrame) {
    PreviewLayer layer;
    layer.setVideoGravity(VideoGravity::ResizeAspectFill);
    const core::Rect bounds(0, 0, 300, 600);
    // The plain formula: x = p.y / H; y = 1 - p.x / W at the back, p.x / W at the front.
    const core::Point back = layer.captureDevicePointOfInterestForPoint({75, 450}, bounds);
    EXPECT_NEAR(back.x, 0.75, kEps);
    EXPECT_NEAR(back.y, 0.75, kEps);
    layer.setMirrored(true);
    const core::Point front = layer.captureDevicePointOfInterestForPoint({75, 450}, bounds);
    EXPECT_NEAR(front.x, 0.75, kEps);
    EXPECT_NEAR(front.y, 0.25, kEps);
}

TEST(PreviewMapping, EmptyRectsMapToTheCentre) {
    const PreviewMapping m = previewMapping({1920, 1080}, {}, VideoGravity::ResizeAspectFill, false);
    EXPECT_TRUE(m.isEmpty());
    EXPECT_EQ(m.pointOfInterest({10, 10}), (core::Point{0.5, 0.5}));
}

}  // namespace
}  // namespace capture
