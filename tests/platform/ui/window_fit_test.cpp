/*
 * Checks ui::fittingScale. The cases show it returns the asked scale, cut down to the largest
 * scale at which the screen's points fit the work area in both width and height. When the area is
 * unknown (0 x 0), the asked scale is kept.
 */
#include "platform/ui/window_fit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Screens of the device profiles (points) against the work areas of common desktops (pixels, the
// frame already taken off), at the scales a user asks for.
TEST(WindowFitTest, TheWholeScreenFitsTheWorkAreaAtTheAskedScaleOrBelow) {
    struct Case {
        const char* what;
        core::Size points;
        double asked;
        ui::WorkArea area;
        double scale;
    };
    // For example, the pad at 2 in 1024 x 768 gets min(2, 1024/1024, 768/1366) = 768/1366, and the
    // 64 x 64 launcher gets min(8, 1024/64, 768/64) = min(8, 16, 12) = 8.
    const Case cases[] = {
        {"pad on a 1024 x 768 screen", {1024, 1366}, 1, {1024, 768}, 768.0 / 1366},
        {"pad at 2 on a 1024 x 768 screen", {1024, 1366}, 2, {1024, 768}, 768.0 / 1366},
        {"pad under a title bar on a 4K screen", {1024, 1366}, 2, {3840, 2160 - 30}, 2130.0 / 1366},
        {"pad at 1 on a 4K screen", {1024, 1366}, 1, {3840, 2160}, 1},
        {"notched phone at 1 on a 1024 x 768 screen", {375, 812}, 1, {1024, 768}, 768.0 / 812},
        {"notched phone at 2 on a full-HD screen under a panel", {375, 812}, 2, {1920, 1080 - 40}, 1040.0 / 812},
        {"plain phone at 2 in 800 x 1000", {375, 667}, 2, {800, 1000}, 1000.0 / 667},
        {"plain phone at 1.5 on a full-HD screen", {375, 667}, 1.5, {1920, 1080}, 1.5},
        {"plain phone at 0.5 anywhere", {375, 667}, 0.5, {1024, 768}, 0.5},
        {"notched phone exactly as large as the area", {375, 812}, 1, {375, 812}, 1},
        {"strip launcher at 8: its width decides", {320, 50}, 8, {1024, 768}, 1024.0 / 320},
        {"round launcher at 8 on a 1024 x 768 screen", {64, 64}, 8, {1024, 768}, 8},
        {"work area not known", {1024, 1366}, 2, {0, 0}, 2},
    };
    for (const Case& c : cases) {
        const double scale = ui::fittingScale(c.points, c.asked, c.area);
        EXPECT_DOUBLE_EQ(scale, c.scale) << c.what;
        // Only for a known area, the rounded pixel size must fit as well: 1366 × 768/1366 rounds
        // to 768, which is not above 768.
        if (c.area.width > 0 && c.area.height > 0) {
            EXPECT_LE(std::lround(c.points.width * scale), c.area.width) << c.what;
            EXPECT_LE(std::lround(c.points.height * scale), c.area.height) << c.what;
        }
    }
}

}  // namespace
