// The pure rules of the control rotation, the mode chooser's layout and the lock-screen guide.
#include <gtest/gtest.h>

#include <numbers>
#include <string>

#include "app/camera/rules/ControlRotation.h"
#include "app/camera/rules/GuideCondition.h"
#include "app/camera/rules/PositionChangeLayout.h"

namespace camera {
namespace {

constexpr double kPi = std::numbers::pi;

// Orientations 1, 3, 2 and 4 map to quarter turns 0 to 3; a value outside them, such as 0, gives
// no rotation.
TEST(ControlRotationTest, AngleForEachOrientation) {
    EXPECT_DOUBLE_EQ(controlRotationAngle(1), 0.0);
    EXPECT_DOUBLE_EQ(controlRotationAngle(3), kPi / 2);
    EXPECT_DOUBLE_EQ(controlRotationAngle(2), kPi);
    EXPECT_DOUBLE_EQ(controlRotationAngle(4), 3 * kPi / 2);
    EXPECT_DOUBLE_EQ(controlRotationAngle(0), 0.0);
}

// A polled value is taken only if it lies from 1 to 4 and differs from the current orientation.
TEST(ControlRotationTest, PollTakesOnlyNewValuesFromOneToFour) {
    struct Case {
        long polled;
        int now;
        bool taken;
    };
    const Case cases[] = {{0, 1, false}, {1, 1, false}, {3, 1, true}, {3, 3, false}, {5, 3, false},
                          {6, 3, false}, {4, 3, true},  {2, 4, true}, {1, 2, true},  {-1, 1, false}, {7, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.polled << " after " << c.now);
        EXPECT_EQ(orientationAccepted(c.polled, c.now), c.taken);
    }
}

// Only the count and three positions are pinned: the first, the fifth and the last name.
TEST(ControlRotationTest, NinePicturesInTheirOrder) {
    ASSERT_EQ(kRotatedControls.size(), 9u);
    EXPECT_EQ(kRotatedControls.front(), "uiButtonRec");
    EXPECT_EQ(kRotatedControls[4], "uiSelfTimerCntDownBase");
    EXPECT_EQ(kRotatedControls.back(), "uiLabelLens4");
}

void expectRect(const core::Rect& r, double x, double y, double w, double h, double tolerance = 1e-6) {
    EXPECT_NEAR(r.minX(), x, tolerance);
    EXPECT_NEAR(r.minY(), y, tolerance);
    EXPECT_NEAR(r.width(), w, tolerance);
    EXPECT_NEAR(r.height(), h, tolerance);
}

// The 240 by 110 panel is centred horizontally: (375 - 240) / 2 = 67.5 and (768 - 240) / 2 = 264.
// Its y is the height over 1.5 on a phone and over the single-precision 1.3 on a pad. Cells are
// 115 wide and 5 apart, and the picture and label are centred in a cell: (115 - 60) / 2 = 27.5.
TEST(PositionChangeLayoutTest, PanelOnANotchedPhoneAndOnAPad) {
    // The chooser on a 375 x 812 notched phone is 375 x 728.
    expectRect(posiPanelFrame({375, 728}, false), 67.5, 728.0 / 1.5, 240, 110);
    EXPECT_NEAR(posiPanelFrame({375, 728}, false).minY(), 485.33, 0.005);
    // A pad divides by the single-precision 1.3.
    expectRect(posiPanelFrame({768, 1004}, true), 264, 1004 / 1.2999999523162842, 240, 110, 1e-9);
    expectRect(posiCellFrame(0), 3, 2, 115, 105);
    expectRect(posiCellFrame(1), 123, 2, 115, 105);
    expectRect(posiPictureFrame(), 27.5, 30, 60, 60);
    expectRect(posiLabelFrame(), 32.5, 10, 50, 20);
}

TEST(GuideConditionTest, ShownOnlyWhenEveryTestHolds) {
    // The base case holds every test: system 16.0, no pad, the expected language value, launch
    // count 2, remote switch 1, and not shown before.
    const GuideConditionInputs base{"16.0", false, "日本", 2, 1, false};
    struct Case {
        const char* what;
        GuideConditionInputs in;
        bool shown;
    };
    // Each case copies the base and changes only what its lambda touches.
    auto with = [&](auto change) {
        GuideConditionInputs in = base;
        change(in);
        return in;
    };
    // Remote switch 1 shows the guide only at launch 2, switch 2 shows it from launch 2 on, and
    // any other switch never shows it.
    const Case cases[] = {
        {"all hold", base, true},
        {"below 16.0", with([](auto& i) { i.systemVersion = "15.7"; }), false},
        {"a later system", with([](auto& i) { i.systemVersion = "17.5"; }), true},
        {"pad", with([](auto& i) { i.pad = true; }), false},
        {"English", with([](auto& i) { i.gengoCheck = "English"; }), false},
        {"r 1 at launch 1", with([](auto& i) { i.appStartCnt = 1; }), false},
        {"r 1 at launch 3", with([](auto& i) { i.appStartCnt = 3; }), false},
        {"r 2 at launch 1", with([](auto& i) { i.remoteSwitch = 2; i.appStartCnt = 1; }), false},
        {"r 2 at launch 2", with([](auto& i) { i.remoteSwitch = 2; }), true},
        {"r 2 at launch 9", with([](auto& i) { i.remoteSwitch = 2; i.appStartCnt = 9; }), true},
        {"r 0", with([](auto& i) { i.remoteSwitch = 0; }), false},
        {"r 3", with([](auto& i) { i.remoteSwitch = 3; }), false},
        {"shown before", with([](auto& i) { i.shownBefore = true; }), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(lockWidgetGuideShouldShow(c.in), c.shown);
    }
}

TEST(GuideConditionTest, CardOnATallScreen) {
    // With k 0.15 the card is inset by 0.15 × 812 = 121.8 at the top and bottom, leaving a height
    // of 568.4. It is 330 wide and centred at 22.5; the message sits 7 points below the image.
    const GuideLayout l = guideLayout({375, 812});
    EXPECT_FLOAT_EQ(l.k, 0.15f);
    expectRect(l.card, 22.5, 121.8, 330, 568.4, 1e-4);
    expectRect(l.image, 45, 182.7, 285, 285, 1e-4);
    expectRect(l.message, 45, 182.7 + 285 + 7, 285, 120, 1e-4);
    expectRect(l.okButton, 85, 620.2, 205, 45, 1e-4);
}

// The height-to-width ratio is compared in single precision: 799.99 / 400 stays below 2, while
// 1.99999999 rounds to 2.
TEST(GuideConditionTest, KChangesAtAHeightOfTwiceTheWidth) {
    EXPECT_FLOAT_EQ(guideLayout({375, 667}).k, 0.09f);
    EXPECT_FLOAT_EQ(guideLayout({400, 799.99}).k, 0.09f);
    EXPECT_FLOAT_EQ(guideLayout({400, 800}).k, 0.15f);
    // Just below 2 in double precision but 2 once taken as a single-precision number.
    EXPECT_FLOAT_EQ(guideLayout({1, 1.99999999}).k, 0.15f);
    const GuideLayout l = guideLayout({375, 667});
    // k is taken from the float 0.09, so the expected card matches the layout's own
    // single-precision value to 1e-9.
    const double k = 0.09f;
    expectRect(l.card, 22.5, k * 667, 330, 667 - 2 * k * 667, 1e-9);
}

}  // namespace
}  // namespace camera
