/*
 * Tests for text measuring, font fallback and text drawing on plain grey images. The checks look
 * at which pixels changed and how the reported bounds behave, never at exact glyph shapes.
 * stampStyle gives a white fill, a thin black stroke and a black shadow. The tests turn pieces of
 * it off to isolate one effect, and changes() checks drawing against the rectangle from
 * textDrawBounds.
 */
#include "platform/media/text_drawing.h"

#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "platform/media/typeface.h"
#include "tests/platform/media/test_pictures.h"

using namespace testing_pictures;

namespace {

media::TextStyle stampStyle(double size) {
    media::TextStyle s;
    // The third font field selects the heavier weight, as the measuring test compares true against
    // false.
    s.font = {"Liberation Sans", size, true};
    s.fill = media::Colour::white();
    // The stroke scales with the size: 36 gives a width of 0.108.
    s.strokeWidth = size * 0.003;
    s.stroke = media::Colour::black();
    // The shadow has no offset. Its 9 is the margin that ShadowDarkensAroundTheGlyphs expects the
    // shadowed bounds to add on the left and bottom.
    s.shadow = media::TextShadow{media::Colour::black(), 9, {0, 0}};
    return s;
}

media::Image grey(int w, int h) {
    media::Image img = media::Image::create(w, h);
    // Mid grey lets both the white fill and the dark shadow show as changes.
    img.fill(128, 128, 128);
    return img;
}

// Counts changed pixels inside and outside a rectangle.
struct Changes {
    int inside = 0;
    int outside = 0;
};
// A pixel counts as inside when its centre (x + 0.5, y + 0.5) lies in r, so edge pixels
// half-covered by the rectangle are judged by their centre.
Changes changes(const media::Image& a, const media::Image& b, const core::Rect& r) {
    Changes c;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (pixel(a, x, y) != pixel(b, x, y)) (r.contains({x + 0.5, y + 0.5}) ? c.inside : c.outside)++;
    return c;
}

TEST(TextDrawing, MeasuresGrowWithSizeAndWeight) {
    const auto small = media::measureText("2024/05/06 12:34", {"Liberation Sans", 20, true});
    const auto large = media::measureText("2024/05/06 12:34", {"Liberation Sans", 40, true});
    const auto regular = media::measureText("2024/05/06 12:34", {"Liberation Sans", 40, false});
    EXPECT_GT(small.width, 100);
    // Measurement is expected to be linear in the size, so doubling the size from 20 to 40 must
    // double the width within half a pixel.
    EXPECT_NEAR(large.width, 2 * small.width, 0.5);  // unhinted: widths scale with the size
    EXPECT_GT(large.height, small.height);
    EXPECT_GT(large.width, regular.width);
    // An empty string measures zero wide.
    EXPECT_EQ(media::measureText("", {"Liberation Sans", 40, true}).width, 0);
}

TEST(TextDrawing, JapaneseFallsBackToACjkFace) {
    // The Latin family is asked for, but Japanese characters must bring in a CJK face while the
    // Latin one stays in the list for the digits.
    const auto families = media::fontFamiliesFor("日付 2024", {media::kLatinFamily, 30, true});
    EXPECT_NE(std::find(families.begin(), families.end(), "IPAGothic"), families.end())
        << "faces: " << ::testing::PrintToString(families);
    EXPECT_NE(std::find(families.begin(), families.end(), "Liberation Sans"), families.end());

    media::Image img = grey(300, 80);
    const media::Image before = img.clone();
    media::TextStyle style = stampStyle(40);
    // The shadow is removed so that only the white fill is counted.
    style.shadow.reset();
    media::drawText(img, "日本", style, {10, 10});
    int white = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) white += near(pixel(img, x, y), kWhite, 10);
    EXPECT_GT(white, 100) << "the glyphs drew nothing";
}

TEST(TextDrawing, ChangesOnlyPixelsInsideItsBounds) {
    struct Case {
        const char* name;
        media::TextTransform transform;
        bool tall;
    };
    // Each transform holds the position and the rotation in radians. Quarter turns should make the
    // bounds taller than they are wide, and the half turn keeps them wide.
    const Case cases[] = {
        {"upright", {}, false},
        {"quarter turn", {300, 20, std::numbers::pi / 2}, true},
        {"half turn", {380, 380, std::numbers::pi}, false},
        {"back quarter turn", {20, 380, -std::numbers::pi / 2}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        media::Image img = grey(400, 400);
        const media::Image before = img.clone();
        const media::TextStyle style = stampStyle(36);
        const core::Point origin{20, 30};
        // The bounds are taken with the same text, style, origin and transform that drawText then
        // uses, so any pixel changed outside them is a mismatch between the two functions.
        const core::Rect bounds = media::textDrawBounds(img, "2024/05/06 12:34", style, origin, c.transform);
        media::drawText(img, "2024/05/06 12:34", style, origin, c.transform);
        const Changes ch = changes(before, img, bounds);
        // Needing more than 500 changed pixels rules out bounds that are empty or that clip
        // everything away.
        EXPECT_GT(ch.inside, 500);
        EXPECT_EQ(ch.outside, 0);
        EXPECT_EQ(bounds.height() > bounds.width(), c.tall);
    }
}

TEST(TextDrawing, ShadowDarkensAroundTheGlyphs) {
    media::TextStyle with = stampStyle(40);
    media::TextStyle without = with;
    without.shadow.reset();
    media::Image a = grey(500, 120), b = grey(500, 120);
    media::drawText(a, "12:34", with, {20, 20});
    media::drawText(b, "12:34", without, {20, 20});
    int darker = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 500; ++x) {
            const Bgr pa = pixel(a, x, y), pb = pixel(b, x, y);
            // This counts pixels left untouched by the plain drawing but at least 10 levels
            // darker, judged by the blue channel, in the shadowed one. These are pixels only the
            // shadow reached.
            if (pb == Bgr{128, 128, 128} && pa[0] < 118) ++darker;
        }
    EXPECT_GT(darker, 200) << "no blurred shadow outside the glyphs";
    const core::Rect shadowed = media::textDrawBounds(a, "12:34", with, {20, 20});
    const core::Rect plain = media::textDrawBounds(b, "12:34", without, {20, 20});
    // The shadow must widen the bounds by at least its 9 on the left and at the bottom.
    EXPECT_GE(plain.minX() - shadowed.minX(), 9);
    EXPECT_GE(shadowed.maxY() - plain.maxY(), 9);
}

}  // namespace
