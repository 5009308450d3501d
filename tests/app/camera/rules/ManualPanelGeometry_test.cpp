/*
 * Tests the manual panel's geometry: the button, slider, centre mark and lock frames for a width,
 * the panel's place above the operation bar, and where the slider mark sits for a value.
 */
#include "app/camera/rules/ManualPanelGeometry.h"

#include <gtest/gtest.h>

namespace camera {
namespace {

void expectRect(const core::Rect& got, const core::Rect& want) {
    EXPECT_TRUE(core::nearlyEqual(got, want)) << got.minX() << "," << got.minY() << " " << got.width() << "x"
                                              << got.height();
}

TEST(ManualPanelGeometry, FramesForAPhoneWidth) {
    // At width 400 the three 44-point buttons step by 52 from x 4. The slider spans 172 to 352,
    // and the 35-point lock is vertically centred in the 60-point panel at 12.5.
    const ManualPanelGeometry g = manualPanelGeometry(400);
    expectRect(g.buttonAe, core::Rect(4, 8, 44, 44));
    expectRect(g.buttonWb, core::Rect(56, 8, 44, 44));
    expectRect(g.buttonAf, core::Rect(108, 8, 44, 44));
    expectRect(g.slider, core::Rect(172, 5, 180, 50));
    expectRect(g.centerMark, core::Rect(172, 5, 10, 50));
    expectRect(g.lock, core::Rect(360, 12.5, 35, 35));
}

TEST(ManualPanelGeometry, PanelRestsOnTheOperationBar) {
    // The panel is always 60 high; its y is 50 above the given height in the first case and 41
    // above it when the flag is true.
    expectRect(manualPanelFrame(390, 600, false), core::Rect(0, 550, 390, 60));
    expectRect(manualPanelFrame(768, 900, true), core::Rect(0, 859, 768, 60));
}

// The mark moves linearly from 105 to 305 across any range, so a quarter of the way lands at 155.
TEST(ManualPanelGeometry, MarkFollowsTheThumbCentre) {
    const core::Rect slider(100, 0, 220, 50);
    struct Case {
        double minimum, maximum, value, x;
    };
    const Case cases[] = {
        {-2.4, 2.4, -2.4, 105},  // the thumb's centre at the left end, 10 points in
        {-2.4, 2.4, 0, 205},     // the middle
        {-2.4, 2.4, 2.4, 305},
        {2000, 8000, 5000, 205},
        {0, 1, 0.25, 155},
        {1, 1, 1, 105},  // an empty range stays at the left end
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(manualMarkX(slider, c.minimum, c.maximum, c.value, 10), c.x) << c.value;
}

}  // namespace
}  // namespace camera
