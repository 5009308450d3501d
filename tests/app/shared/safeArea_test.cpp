/*
 * Tests safeArea, which decides from the screen size whether the screen is notched. After
 * safeAreaInit it holds fixed portrait and landscape insets, which SetBase, SetTop and SetBottom
 * apply to a frame. The notch table checks each size in both orientations. The inset and frame
 * tables use a notched 375x812 screen, a plain 375x667 one and a 1024x1366 one; on the last two
 * every inset stays zero and frames come back unchanged. The default constructor takes the screen
 * size from the current device profile.
 */
#include "app/shared/safeArea.h"

#include <gtest/gtest.h>

#include "platform/system/device_profile.h"

namespace {

struct ScreenCase {
    double w, h;
    bool notched;
};

class NotchTest : public ::testing::TestWithParam<ScreenCase> {};

// Only a long-to-short side ratio strictly between 2.10 and 2.20 counts as notched: 100x210 and
// 100x220 are outside, 100x211 is inside, and 375x812 at about 2.17 is inside. A zero side gives
// false.
TEST_P(NotchTest, RatioBand) {
    const auto& c = GetParam();
    EXPECT_EQ(safeArea(core::Size{c.w, c.h}).safeAreaiPhoneXCheck(), c.notched) << c.w << "x" << c.h;
    EXPECT_EQ(safeArea(core::Size{c.h, c.w}).safeAreaiPhoneXCheck(), c.notched) << "landscape " << c.h << "x" << c.w;
}

INSTANTIATE_TEST_SUITE_P(Table, NotchTest,
                         ::testing::Values(ScreenCase{375, 812, true}, ScreenCase{390, 844, true},
                                           ScreenCase{393, 852, true}, ScreenCase{428, 926, true},
                                           ScreenCase{440, 956, true}, ScreenCase{375, 667, false},
                                           ScreenCase{1024, 1366, false}, ScreenCase{100, 210, false},
                                           ScreenCase{100, 220, false}, ScreenCase{100, 221, false},
                                           ScreenCase{100, 209, false}, ScreenCase{100, 211, true},
                                           ScreenCase{0, 0, false}, ScreenCase{0, 812, false}));

struct InsetCase {
    const char* name;
    core::Size screen;
    bool noSideInsets;
    float pt, pb, pl, pr, lt, lb, ll, lr;
};

class InitTest : public ::testing::TestWithParam<InsetCase> {};

TEST_P(InitTest, Values) {
    const auto& c = GetParam();
    safeArea s(c.screen);
    // Insets stay zero until safeAreaInit runs.
    EXPECT_EQ(s.f_SafeAreaPortrait_Top, 0.0f);
    s.safeAreaInit(c.noSideInsets);
    EXPECT_EQ(s.f_SafeAreaPortrait_Top, c.pt);
    EXPECT_EQ(s.f_SafeAreaPortrait_Bottom, c.pb);
    EXPECT_EQ(s.f_SafeAreaPortrait_Left, c.pl);
    EXPECT_EQ(s.f_SafeAreaPortrait_Right, c.pr);
    EXPECT_EQ(s.f_SafeAreaLandscape_Top, c.lt);
    EXPECT_EQ(s.f_SafeAreaLandscape_Bottom, c.lb);
    EXPECT_EQ(s.f_SafeAreaLandscape_Left, c.ll);
    EXPECT_EQ(s.f_SafeAreaLandscape_Right, c.lr);
}

// On a notched screen, portrait gets 50 at the top and 34 at the bottom, and landscape gets 21 at
// the bottom and 44 on each side. noSideInsets zeroes only the landscape sides.
INSTANTIATE_TEST_SUITE_P(
    Table, InitTest,
    ::testing::Values(InsetCase{"Notched", {375, 812}, false, 50, 34, 0, 0, 0, 21, 44, 44},
                      InsetCase{"NotchedNoSides", {375, 812}, true, 50, 34, 0, 0, 0, 21, 0, 0},
                      InsetCase{"Plain", {375, 667}, false, 0, 0, 0, 0, 0, 0, 0, 0},
                      InsetCase{"Pad", {1024, 1366}, true, 0, 0, 0, 0, 0, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct FrameCase {
    const char* name;
    core::Size screen;
    bool noSideInsets;
    core::Rect view;
    core::Rect frame;
    core::Rect base, top, bottom;
};

class FrameTest : public ::testing::TestWithParam<FrameCase> {};

TEST_P(FrameTest, Operations) {
    const auto& c = GetParam();
    safeArea s(c.screen);
    s.safeAreaInit(c.noSideInsets);
    EXPECT_EQ(s.safeAreaSetBase(c.frame, c.view), c.base);
    EXPECT_EQ(s.safeAreaSetTop(c.frame, c.view), c.top);
    EXPECT_EQ(s.safeAreaSetBottom(c.frame, c.view), c.bottom);
}

const core::Rect kPortrait{0, 0, 375, 812};
const core::Rect kLandscape{0, 0, 812, 375};
const core::Rect kSquare{0, 0, 500, 500};
const core::Rect kFrame{10, 100, 200, 60};

// In NotchedPortrait, SetBase moves y down by the top inset (100 + 50 = 150) and takes both insets
// off the height (60 − 50 − 34 = −24), SetTop only moves y to 150, and SetBottom moves it to 100 −
// 34 = 66. In landscape, SetBase moves x by 44 to 54, narrows the width to 200 − 88 = 112 and the
// height to 60 − 21 = 39. A square view takes the landscape values, so portrait needs height
// greater than width.
INSTANTIATE_TEST_SUITE_P(
    Table, FrameTest,
    ::testing::Values(
        FrameCase{"NotchedPortrait", {375, 812}, false, kPortrait, kFrame, {10, 150, 200, -24}, {10, 150, 200, 60},
                  {10, 66, 200, 60}},
        FrameCase{"NotchedLandscape", {375, 812}, false, kLandscape, kFrame, {54, 100, 112, 39}, {54, 100, 200, 60},
                  {54, 79, 200, 60}},
        FrameCase{"NotchedLandscapeNoSides", {375, 812}, true, kLandscape, kFrame, {10, 100, 200, 39},
                  {10, 100, 200, 60}, {10, 79, 200, 60}},
        FrameCase{"NotchedSquareTakesLandscape", {375, 812}, false, kSquare, kFrame, {54, 100, 112, 39},
                  {54, 100, 200, 60}, {54, 79, 200, 60}},
        FrameCase{"PlainUnchanged", {375, 667}, false, kPortrait, kFrame, kFrame, kFrame, kFrame},
        FrameCase{"PadUnchanged", {1024, 1366}, false, kLandscape, kFrame, kFrame, kFrame, kFrame}),
    [](const auto& info) { return std::string(info.param.name); });

// The inner scope ends before the second profile goes in, so each default safeArea sees only its
// own screen size.
TEST(SafeArea, DefaultUsesTheCurrentDevice) {
    sys::DeviceProfile p = sys::currentDevice();
    p.screenSize = {375, 667};
    {
        sys::DeviceScope scope(p);
        EXPECT_FALSE(safeArea().safeAreaiPhoneXCheck());
    }
    p.screenSize = {390, 844};
    sys::DeviceScope scope(p);
    EXPECT_TRUE(safeArea().safeAreaiPhoneXCheck());
}

}  // namespace
