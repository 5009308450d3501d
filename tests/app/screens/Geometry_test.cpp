/*
 * Checks the pure layout helpers with fixed numbers: the help content size for a picture scaled to
 * a view's width, the tutorial picture and start button frames for three screen sizes, and the
 * picture name chosen for each tutorial page and language.
 */
#include <gtest/gtest.h>

#include "app/screens/HelpLayout.h"
#include "app/screens/TutorialGeometry.h"
#include "app/shared/safeArea.h"

namespace {

TEST(HelpLayoutTest, PictureScaledToTheWidthAndCutToWholePoints) {
    struct Case {
        double viewWidth;
        core::Size picture;
        core::Size content;
    };
    // The height is scaled and then cut, not rounded: 961 × 375/750 = 480.5 gives 480, 760 ×
    // 768/375 = 1556.48 gives 1556, and 2001 × 320/640 = 1000.5 gives 1000.
    for (const Case c : {Case{375, {750, 961}, {375, 480}}, Case{375, {375, 760}, {375, 760}},
                         Case{768, {375, 760}, {768, 1556}}, Case{320, {640, 2001}, {320, 1000}}}) {
        const auto size = screens::helpContentSize(c.viewWidth, c.picture);
        ASSERT_TRUE(size);
        EXPECT_EQ(*size, c.content) << c.viewWidth << " " << c.picture.width << "x" << c.picture.height;
    }
    // A missing picture, or one without width, gives no content instead of a division by zero.
    EXPECT_FALSE(screens::helpContentSize(375, {0, 0}));
    EXPECT_FALSE(screens::helpContentSize(375, {0, 900}));
    // A zero height also gives no content.
    EXPECT_FALSE(screens::helpContentSize(375, {750, 0}));
}

TEST(TutorialGeometryTest, PictureAndButtonForEachScreen) {
    struct Case {
        core::Size screen;
        core::Rect picture;
    };
    // On the 768 × 1024 screen the picture is 576 wide and centred, so x = (768 − 576) / 2 = 96;
    // the 375 × 667 screen is filled whole, and the 375 × 812 one starts at y 50.
    for (const Case c : {Case{{375, 812}, {0, 50, 375, 666.375}}, Case{{375, 667}, {0, 0, 375, 667}},
                         Case{{768, 1024}, {96, 0, 576, 1024}}}) {
        safeArea area(c.screen);
        // The safe area's insets are computed from the screen size before the frame is asked for.
        area.safeAreaInit(false);
        const core::Rect screen{{0, 0}, c.screen};
        const core::Rect f = screens::tutorialPictureFrame(area, screen, screen);
        EXPECT_DOUBLE_EQ(f.minX(), c.picture.minX()) << c.screen.width;
        EXPECT_DOUBLE_EQ(f.minY(), c.picture.minY()) << c.screen.width;
        EXPECT_NEAR(f.width(), c.picture.width(), 1e-9) << c.screen.width;
        // The height gets a looser tolerance than the width.
        EXPECT_NEAR(f.height(), c.picture.height(), 1e-4) << c.screen.width;
    }
    // The button is 150 × 30 and centred across a 375-wide screen: (375 − 150) / 2 = 112.5.
    const core::Rect button = screens::tutorialStartButtonFrame({375, 812});
    EXPECT_DOUBLE_EQ(button.minX(), 112.5);
    EXPECT_NEAR(button.minY(), 734.86, 1e-9);
    EXPECT_EQ(button.size, (core::Size{150, 30}));
}

TEST(TutorialGeometryTest, PicturesPerPageAndLanguage) {
    // Pages 0 to 2 each have an English and a Japanese picture; an index outside that range, such
    // as 3 or −1, gives an empty name.
    EXPECT_EQ(screens::tutorialPictureName(0, true), "TarvoInit2HD3en05.png");
    EXPECT_EQ(screens::tutorialPictureName(1, true), "TarvoInit2HD5en06.png");
    EXPECT_EQ(screens::tutorialPictureName(2, true), "TarvoInit2HD4en05.png");
    EXPECT_EQ(screens::tutorialPictureName(0, false), "TarvoInit2HD3jp05.png");
    EXPECT_EQ(screens::tutorialPictureName(1, false), "TarvoInit2HD5jp04.png");
    EXPECT_EQ(screens::tutorialPictureName(2, false), "TarvoInit2HD4jp05.png");
    EXPECT_EQ(screens::tutorialPictureName(3, true), "");
    EXPECT_EQ(screens::tutorialPictureName(-1, false), "");
}

}  // namespace
