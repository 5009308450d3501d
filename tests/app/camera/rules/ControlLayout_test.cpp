/*
 * Checks the frames controlLayout computes for named controls on three screen kinds, using worked
 * rectangles for a notched phone size, a plain phone size and a pad size. Each case looks a
 * control up by name in the returned layout and compares origin and size to within 1e-9. The
 * expressions in the expected rectangles are evaluated as doubles. Further tests pin the
 * operation-bar height for each kind, the mapping from two flags to a ScreenKind, and that the
 * bar's back and picture views together meet the screen's bottom.
 */
#include "app/camera/rules/ControlLayout.h"

#include <gtest/gtest.h>

namespace camera {
namespace {

// One expected frame: a trace label, the screen size and kind fed to controlLayout, the control
// name to look up, and its rectangle as origin then size.
struct FrameCase {
    const char* what;
    core::Size screen;
    ScreenKind kind;
    const char* name;
    core::Rect frame;
};

TEST(ControlLayout, WorkedFrames) {
    // Some expected values are written as arithmetic. For example, 812 - 80 - 104 - 3 - 34 puts
    // the notched zoom back at y 591, and 1024 - 140 - 50 - 26 puts the pad zoom minus at y 808.
    const FrameCase cases[] = {
        {"notched base", {375, 812}, ScreenKind::Notched, "uiBaseView", {0, 50, 375, 728}},
        {"notched shutter", {375, 812}, ScreenKind::Notched, "uiButtonRec", {152, 660, 71, 71}},
        {"notched thumbnail", {375, 812}, ScreenKind::Notched, "uiNewImageBaseView", {9.375, 668, 52, 52}},
        {"notched bar back", {375, 812}, ScreenKind::Notched, "uiOperationViewBack", {0, 638, 375, 80}},
        {"notched bar picture", {375, 812}, ScreenKind::Notched, "uiOperationView", {0, 0, 375, 174}},
        {"notched settings", {375, 812}, ScreenKind::Notched, "uiButtonSetting", {322.5, 45.136, 44, 36}},
        {"notched preview", {375, 812}, ScreenKind::Notched, "uiMovieView", {0, 0, 375, 375 * 1.777}},
        {"notched free disk", {375, 812}, ScreenKind::Notched, "uiLabelFreeDisk", {71.25, 36.4 * 4 + 50, 200, 18}},
        {"notched zoom back", {375, 812}, ScreenKind::Notched, "uiZoomBack", {98.5, 812 - 80 - 104 - 3 - 34, 177, 21}},
        {"phone shutter", {375, 667}, ScreenKind::Phone, "uiButtonRec", {155.5, 601, 64, 64}},
        {"phone thumbnail", {375, 667}, ScreenKind::Phone, "uiNewImageBaseView", {9.375, 607, 48, 48}},
        {"phone zoom back", {375, 667}, ScreenKind::Phone, "uiZoomBack", {98.5, 534, 177, 21}},
        {"phone base", {375, 667}, ScreenKind::Phone, "uiBaseView", {0, 0, 375, 667}},
        {"phone resolution", {375, 667}, ScreenKind::Phone, "uiButtonResolution", {5.625, 6.67, 70, 31}},
        {"phone exposure", {375, 667}, ScreenKind::Phone, "uiExposureBase", {55, 459, 265, 50}},
        {"pad shutter", {768, 1024}, ScreenKind::Pad, "uiButtonRec", {352, 928, 64, 64}},
        {"pad zoom minus", {768, 1024}, ScreenKind::Pad, "uiButtonZoomMinus", {92.16, 1024 - 140 - 50 - 26, 60, 60}},
        {"pad bar back", {768, 1024}, ScreenKind::Pad, "uiOperationViewBack", {0, 884, 768, 140}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ControlLayout layout = controlLayout(c.screen, c.kind);
        // The layout is indexed by the control's name string.
        const core::Rect& f = layout[c.name];
        EXPECT_NEAR(f.minX(), c.frame.minX(), 1e-9);
        EXPECT_NEAR(f.minY(), c.frame.minY(), 1e-9);
        EXPECT_NEAR(f.width(), c.frame.width(), 1e-9);
        EXPECT_NEAR(f.height(), c.frame.height(), 1e-9);
    }
}

// Pad gives a bar height of 140 and both phone kinds give 80.
TEST(ControlLayout, BarHeightByKind) {
    EXPECT_EQ(controlLayout({768, 1024}, ScreenKind::Pad).i_OperationView_height, 140);
    EXPECT_EQ(controlLayout({375, 812}, ScreenKind::Notched).i_OperationView_height, 80);
    EXPECT_EQ(controlLayout({375, 667}, ScreenKind::Phone).i_OperationView_height, 80);
}

// A true first flag means Pad whatever the second flag is; only when the first is false does the
// second choose Notched over Phone.
TEST(ControlLayout, KindOfScreen) {
    EXPECT_EQ(screenKindFor(true, false), ScreenKind::Pad);
    EXPECT_EQ(screenKindFor(true, true), ScreenKind::Pad);
    EXPECT_EQ(screenKindFor(false, true), ScreenKind::Notched);
    EXPECT_EQ(screenKindFor(false, false), ScreenKind::Phone);
}

// The back view's top plus the picture view's bottom must equal the screen height. On the notched
// size that is 638 + 174 = 812, from the frames above.
TEST(ControlLayout, OperationBarReachesTheBottomEdge) {
    for (auto [screen, kind] : {std::pair{core::Size{375, 812}, ScreenKind::Notched},
                                std::pair{core::Size{375, 667}, ScreenKind::Phone},
                                std::pair{core::Size{768, 1024}, ScreenKind::Pad}}) {
        const ControlLayout layout = controlLayout(screen, kind);
        EXPECT_DOUBLE_EQ(layout["uiOperationViewBack"].minY() + layout["uiOperationView"].maxY(), screen.height);
    }
}

}  // namespace
}  // namespace camera
