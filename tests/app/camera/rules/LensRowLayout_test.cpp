/*
 * Tests the lens button rows drawn above the zoom slider. A layout call computes the frames once
 * from the screen width, the slider's y and the selected or active button. A separate "shown" call
 * takes those saved frames and derives the visible row for the camera position, the lens set or
 * selection, and a flag that lifts everything by 35 points. The fixed row has three buttons; the
 * automatic row has four, plus a pill inside the row.
 */
#include "app/camera/rules/LensRowLayout.h"

#include <gtest/gtest.h>

#include "app/camera/rules/CaptureModes.h"
#include "app/camera/rules/LensDevice.h"

namespace camera {
namespace {

// A phone width; with this slider y, the row's top lands at 665, 35 points above the slider.
constexpr double kBase = 375;
constexpr double kSliderY = 700;

// The tolerance absorbs binary rounding in sums such as 97.5 + 15.2.
void expectRect(const core::Rect& r, double x, double y, double w, double h, const char* what) {
    EXPECT_NEAR(r.minX(), x, 1e-9) << what;
    EXPECT_NEAR(r.minY(), y, 1e-9) << what;
    EXPECT_NEAR(r.width(), w, 1e-9) << what;
    EXPECT_NEAR(r.height(), h, 1e-9) << what;
}

// The row is 134 wide, so it starts at (375 - 134) / 2 = 120.5. Its buttons sit at 14 + 26 + 14
// steps, 8 points down inside the 42-point height. The corner radius is half the side, and only
// the selected button has a border.
TEST(LensRowLayoutTest, FixedRowCentresThreeButtonsAboveTheSlider) {
    const LensRowFrames f = fixedLensRowLayout(kBase, kSliderY, LensSelectWide);
    expectRect(f.row, 120.5, 665, 134, 42, "row");
    // 14-point gaps; the selected one grows by 5 on every side around the same centre.
    expectRect(f.buttons[0].frame, 134.5, 673, 26, 26, "ultra-wide");
    expectRect(f.buttons[1].frame, 169.5, 668, 36, 36, "wide, selected");
    expectRect(f.buttons[2].frame, 214.5, 673, 26, 26, "telephoto");
    EXPECT_FALSE(f.buttons[0].selected);
    EXPECT_TRUE(f.buttons[1].selected);
    EXPECT_EQ(f.buttons[1].borderWidth(), 1.0);
    EXPECT_EQ(f.buttons[1].cornerRadius(), 18.0);
    EXPECT_EQ(f.buttons[2].borderWidth(), 0.0);
    EXPECT_EQ(f.buttons[2].cornerRadius(), 13.0);
    // The frames hold four buttons, and the fixed row never shows the fourth.
    EXPECT_FALSE(f.buttons[3].shown);
}

TEST(LensRowLayoutTest, FixedRowByLensSet) {
    struct Case {
        const char* name;
        bool front;
        int lensDeviceType;
        bool rowShown;
        std::array<bool, 3> buttons;
        double rowX, rowW;
        std::array<double, 3> buttonX;
    };
    // It is saved with the ultra-wide selected, so button 1's expected x is 129.5, 5 points left
    // of its unselected place.
    const LensRowFrames saved = fixedLensRowLayout(kBase, kSliderY, LensSelectUltraWide);
    const Case cases[] = {
        {"triple", false, LensDeviceTriple, true, {true, true, true}, 120.5, 134, {129.5, 174.5, 214.5}},
        {"dual-wide: no telephoto", false, LensDeviceDualWide, true, {true, true, false}, 141.5, 92,
         {150.5, 195.5, 214.5}},
        {"dual: no ultra-wide", false, LensDeviceDual, true, {false, true, true}, 141.5, 92, {129.5, 153.5, 193.5}},
        {"single", false, LensDeviceNone, false, {false, false, false}, 120.5, 134, {129.5, 174.5, 214.5}},
        {"front", true, LensDeviceTriple, false, {false, false, false}, 120.5, 134, {129.5, 174.5, 214.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The last argument is false here, so no lift is applied.
        const LensRowFrames f = fixedLensRowShown(saved, c.front, c.lensDeviceType, false);
        EXPECT_EQ(f.shown, c.rowShown);
        EXPECT_NEAR(f.row.minX(), c.rowX, 1e-9);
        EXPECT_NEAR(f.row.width(), c.rowW, 1e-9);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(f.buttons[i].shown, c.buttons[i]) << i;
            EXPECT_NEAR(f.buttons[i].frame.minX(), c.buttonX[i], 1e-9) << i;
        }
        EXPECT_FALSE(f.buttons[3].shown);
    }
}

TEST(LensRowLayoutTest, FixedRowLiftedByTheManualPanel) {
    const LensRowFrames saved = fixedLensRowLayout(kBase, kSliderY, LensSelectTele);
    const LensRowFrames f = fixedLensRowShown(saved, false, LensDeviceTriple, true);
    EXPECT_NEAR(f.row.minY(), saved.row.minY() - 35, 1e-9);
    // Every button's frame moves up by exactly 35, the same as the row.
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(f.buttons[i].frame.minY(), saved.buttons[i].frame.minY() - 35, 1e-9);
}

TEST(LensRowLayoutTest, AutomaticRowLiftedByTheManualPanelKeepsItsShape) {
    const LensRowFrames saved = autoLensRowLayout(kBase, kSliderY, 2);
    for (int lensSelect : {LensSelectAutoTriple, LensSelectAutoDual, LensSelectWide}) {
        SCOPED_TRACE(lensSelect);
        const LensRowFrames down = autoLensRowShown(saved, false, lensSelect, false);
        const LensRowFrames up = autoLensRowShown(saved, false, lensSelect, true);
        EXPECT_EQ(up.row, down.row.offsetBy(0, -35));
        // The pill frame is relative to the row, which is why it stays unchanged while the row
        // moves.
        EXPECT_EQ(up.pill, down.pill);  // inside the row, which carries it up
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(up.buttons[i].frame, down.buttons[i].frame.offsetBy(0, -35)) << i;
            EXPECT_EQ(up.buttons[i].shown, down.buttons[i].shown) << i;
        }
    }
}

// Four 26-point buttons and five gaps of 15.2 make 104 + 76 = 180. Button 3 is the active one,
// shifted 5 left and 5 up from 195.1, 673 as it grows to 36.
TEST(LensRowLayoutTest, AutomaticRowSpreadsFourButtons) {
    const LensRowFrames f = autoLensRowLayout(kBase, kSliderY, 3);
    expectRect(f.row, 97.5, 665, 180, 42, "row");
    // 15.2-point gaps.
    expectRect(f.buttons[0].frame, 112.7, 673, 26, 26, "1");
    expectRect(f.buttons[1].frame, 153.9, 673, 26, 26, "2");
    expectRect(f.buttons[2].frame, 190.1, 668, 36, 36, "3, active");
    expectRect(f.buttons[3].frame, 236.3, 673, 26, 26, "4");
}

TEST(LensRowLayoutTest, AutomaticRowByLensSelection) {
    struct Case {
        const char* name;
        bool front;
        int lensSelect;
        bool rowShown;
        std::array<bool, 4> buttons;
        double rowX, rowW, pillAlpha;
        double button2X;
    };
    // Here button 2 is the active one, so its saved x is 153.9 - 5 = 148.9.
    const LensRowFrames saved = autoLensRowLayout(kBase, kSliderY, 2);
    const Case cases[] = {
        {"triple", false, LensSelectAutoTriple, true, {true, true, true, true}, 97.5, 180, 0.15, 148.9},
        {"dual-wide", false, LensSelectAutoDualWide, true, {true, true, true, true}, 97.5, 180, 0.15, 148.9},
        {"dual: no ultra-wide", false, LensSelectAutoDual, true, {false, true, true, true}, 115.5, 144, 0.15, 127.9},
        {"no virtual device: centre only", false, LensSelectWide, true, {false, true, false, false}, 137.5, 100, 0, 169.9},
        {"front", true, LensSelectAutoTriple, false, {false, false, false, false}, 97.5, 180, 0.15, 148.9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LensRowFrames f = autoLensRowShown(saved, c.front, c.lensSelect, false);
        EXPECT_EQ(f.shown, c.rowShown);
        for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(f.buttons[i].shown, c.buttons[i]) << i;
        EXPECT_NEAR(f.row.minX(), c.rowX, 1e-9);
        EXPECT_NEAR(f.row.width(), c.rowW, 1e-9);
        EXPECT_NEAR(f.buttons[1].frame.minX(), c.button2X, 1e-9);
        // Only a visible row has a pill to check: it is inset 6 points on each side and spans the
        // row's full height.
        if (c.rowShown) {
            EXPECT_EQ(f.pillAlpha, c.pillAlpha);
            expectRect(f.pill, 6, 0, c.rowW - 12, 42, "pill");
        }
    }
}

TEST(LensRowLayoutTest, CentreButtonAloneSitsUnderTheMiddleOfTheBar) {
    const LensRowFrames f = autoLensRowShown(autoLensRowLayout(kBase, kSliderY, 2), false, LensSelectWide, false);
    // The active centre button spans 169.9 to 205.9, so its middle is 187.9, within half a point
    // of 187.5.
    EXPECT_NEAR(f.buttons[1].frame.midX(), kBase / 2, 0.5);
    EXPECT_NEAR(f.row.midX(), kBase / 2, 1e-9);
}

}  // namespace
}  // namespace camera
