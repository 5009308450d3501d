/*
 * Tests the text and number rules behind the lens buttons. Each table case is run through one
 * function: the telephoto label from the ratio of the wide angle to the tele angle, the fixed and
 * automatic row labels, and the zoom factor shown for a device factor. Further tables cover which
 * automatic button is active for a shown factor, and the preset factors with their conversion back
 * to a device factor.
 */
#include "app/camera/rules/LensLabels.h"

#include <gtest/gtest.h>

#include "app/camera/rules/CaptureModes.h"
#include "app/camera/rules/LensAutoZoom.h"

namespace camera {
namespace {

// The cases fit a ratio of wide over tele from 2.06 to 2.39 giving "2.5", from 2.46 to 2.89 giving
// "3", 2.9 and above giving "5", and every other ratio giving "2". Only a zero or negative angle
// lets the flag choose between "2" and "5".
TEST(LensLabels, TelephotoTextFromFieldOfViewRatio) {
    struct Case {
        float wide;
        float tele;
        bool ritu5;
        const char* text;
    };
    const Case cases[] = {
        // Ratio about 2.401: in neither band, and too wide for a 5x lens whatever the model.
        {67.0f, 27.9f, false, "2"}, {67.0f, 27.9f, true, "2"},
        {66.0f, 30.0f, false, "2.5"}, {67.5f, 25.0f, false, "3"}, {67.5f, 25.0f, true, "3"},
        // Ratio 3 and beyond is a 5x lens, also on a model without the flag.
        {66.0f, 22.0f, false, "5"}, {66.0f, 22.0f, true, "5"}, {67.0f, 13.4f, false, "5"},
        // Around each bound (single precision; the bounds themselves lie outside their bands).
        {2.0f, 1.0f, false, "2"}, {2.05f, 1.0f, false, "2"}, {2.06f, 1.0f, false, "2.5"},
        {2.39f, 1.0f, false, "2.5"}, {2.4f, 1.0f, false, "2"}, {2.42f, 1.0f, true, "2"},
        {2.45f, 1.0f, false, "2"}, {2.46f, 1.0f, false, "3"}, {2.89f, 1.0f, false, "3"},
        {2.9f, 1.0f, false, "5"}, {2.91f, 1.0f, false, "5"},
        // No usable angle: the model decides.
        {67.0f, 0.0f, false, "2"}, {67.0f, -1.0f, true, "5"}, {0.0f, 27.9f, false, "2"},
    };
    for (const Case& c : cases) {
        // The case has no name field, so the streamed angles and flag identify a failing row.
        EXPECT_EQ(telephotoText(c.wide, c.tele, c.ritu5), c.text) << c.wide << "/" << c.tele << " " << c.ritu5;
    }
}

// Buttons 1 and 2 have their own text, button 3 takes the telephoto text it is given, and button 4
// gets an empty label; the second argument adds the "x" suffix and, for button 1, the leading
// zero.
TEST(LensLabels, FixedRow) {
    EXPECT_EQ(fixedLensLabel(1, true, "2"), "0.5x");
    EXPECT_EQ(fixedLensLabel(1, false, "2"), ".5");
    EXPECT_EQ(fixedLensLabel(2, true, "2"), "1x");
    EXPECT_EQ(fixedLensLabel(2, false, "2"), "1");
    EXPECT_EQ(fixedLensLabel(3, true, "2.5"), "2.5x");
    EXPECT_EQ(fixedLensLabel(3, false, "5"), "5");
    EXPECT_EQ(fixedLensLabel(4, true, "2"), "");
}

TEST(LensLabels, AutomaticRow) {
    // Below 10 the factor keeps one decimal; from 10 up it is rounded to a whole number, so 61.875
    // shows as "62x".
    EXPECT_EQ(autoFactorText(1.0), "1.0x");
    EXPECT_EQ(autoFactorText(2.5), "2.5x");
    EXPECT_EQ(autoFactorText(9.9), "9.9x");
    EXPECT_EQ(autoFactorText(10.0), "10x");
    EXPECT_EQ(autoFactorText(61.875), "62x");
    // With the second argument true, the factor text is shown; with it false, the factor is
    // ignored and buttons 1 to 4 show ".5", "1", "2" and "3", or "5" for button 4 when the last
    // flag is set.
    EXPECT_EQ(autoLensLabel(2, true, 1.0, false), "1.0x");
    EXPECT_EQ(autoLensLabel(1, false, 1.0, false), ".5");
    EXPECT_EQ(autoLensLabel(2, false, 0.5, false), "1");
    EXPECT_EQ(autoLensLabel(3, false, 1.0, false), "2");
    EXPECT_EQ(autoLensLabel(4, false, 1.0, false), "3");
    EXPECT_EQ(autoLensLabel(4, false, 1.0, true), "5");
}

// The cases fit cutting the device factor to one decimal and then halving it for the triple and
// dual-wide selections: 2.19 becomes 2.1 and then 1.05. Dual and plain wide keep the cut factor,
// so 1.99 shows 1.9.
TEST(LensAutoZoom, ShownFactor) {
    struct Case {
        float device;
        int select;
        float shown;
    };
    // Single precision throughout: the shown factors are floats.
    const Case cases[] = {
        {2.19f, LensSelectAutoTriple, 1.05f}, {2.0f, LensSelectAutoTriple, 1.0f}, {1.0f, LensSelectAutoDualWide, 0.5f},
        {20.0f, LensSelectAutoTriple, 10.0f}, {1.0f, LensSelectAutoDual, 1.0f},   {1.99f, LensSelectAutoDual, 1.9f},
        {2.0f, LensSelectWide, 2.0f},         {4.4f, LensSelectAutoTriple, 2.2f},
    };
    // EXPECT_DOUBLE_EQ widens the float expectation, so each case is compared with the
    // single-precision value, not the decimal written.
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(shownZoomFactor(c.device, c.select), c.shown) << c.device << " " << c.select;
    }
}

TEST(LensAutoZoom, ShownTextRoundsTheSinglePrecisionFactor) {
    struct Case {
        float device;
        int select;
        const char* text;
    };
    // 19.99 is cut to 19.9 and halved to 9.95, which is expected to print as "9.9x". The same 2.19
    // reads "2.1x" under the dual selection, because nothing is halved there.
    const Case cases[] = {
        {2.19f, LensSelectAutoTriple, "1.0x"},  // 1.05 as a float is just below 1.05
        {2.12f, LensSelectAutoDualWide, "1.0x"}, {2.3f, LensSelectAutoTriple, "1.1x"},
        {1.0f, LensSelectAutoTriple, "0.5x"},   {4.4f, LensSelectAutoTriple, "2.2x"},
        {19.99f, LensSelectAutoTriple, "9.9x"}, {20.0f, LensSelectAutoTriple, "10x"},
        {2.19f, LensSelectAutoDual, "2.1x"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(autoFactorText(shownZoomFactor(c.device, c.select)), c.text) << c.device << " " << c.select;
    }
}

// For the triple selection the thresholds are 1, 2 and 3: 0.99 is button 1 and 3.0 is button 4.
// With the flag set, button 4 starts at 5, so 4.9 stays on button 3. The wide selection keeps
// button 2 at 0.5 and at 4.0 alike.
TEST(LensAutoZoom, ActiveButton) {
    struct Case {
        double shown;
        int select;
        bool ritu5;
        int button;
    };
    const Case cases[] = {
        {0.5, LensSelectAutoTriple, false, 1}, {0.99, LensSelectAutoTriple, false, 1},
        {1.0, LensSelectAutoTriple, false, 2}, {1.99, LensSelectAutoTriple, false, 2},
        {2.0, LensSelectAutoTriple, false, 3}, {2.95, LensSelectAutoTriple, false, 3},
        {3.0, LensSelectAutoTriple, false, 4}, {4.9, LensSelectAutoTriple, true, 3},
        {5.0, LensSelectAutoTriple, true, 4},  {1.0, LensSelectAutoDual, false, 2},
        {0.5, LensSelectWide, false, 2},       {4.0, LensSelectWide, false, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(autoActiveButton(c.shown, c.select, c.ritu5), c.button) << c.shown << " " << c.select;
    }
}

// Presets 1 to 4 give 0.5, 1, 2 and 3 (5 with the flag). Presets 0 and 9 fall back to 1.
// Converting back doubles the factor for the triple and dual-wide selections and leaves it alone
// for dual and wide.
TEST(LensAutoZoom, Presets) {
    struct Case {
        int preset;
        bool ritu5;
        int select;
        double shown;
        double device;
    };
    const Case cases[] = {
        {1, false, LensSelectAutoTriple, 0.5, 1.0}, {2, false, LensSelectAutoTriple, 1.0, 2.0},
        {3, false, LensSelectAutoTriple, 2.0, 4.0}, {4, false, LensSelectAutoTriple, 3.0, 6.0},
        {4, true, LensSelectAutoTriple, 5.0, 10.0}, {3, false, LensSelectAutoDual, 2.0, 2.0},
        {1, false, LensSelectAutoDualWide, 0.5, 1.0}, {0, false, LensSelectAutoDual, 1.0, 1.0},
        {9, false, LensSelectWide, 1.0, 1.0},
    };
    for (const Case& c : cases) {
        const double shown = autoPresetShownFactor(c.preset, c.ritu5);
        // Exact equality is used because these values are all exact in binary.
        EXPECT_EQ(shown, c.shown) << c.preset;
        EXPECT_EQ(deviceZoomFactor(shown, c.select), c.device) << c.preset << " " << c.select;
    }
}

}  // namespace
}  // namespace camera
