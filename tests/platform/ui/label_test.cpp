/*
 * Checks how a label that shrinks its font to fit picks a size for a given width, with the
 * smallest allowed size at 0.7 of its own. For each text, size and width it expects the font
 * unchanged when the label's natural line fits; otherwise the same font name at a size that fits
 * but that a 0.2% larger size would not, or exactly the smallest size when even that is too wide.
 */
#include "platform/ui/label.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Measures the label's text in the given font, to compare against the target width.
double widthAt(const ui::Label& label, ui::Font font) {
    return ui::measureText(label.text(), ui::TextStyle{std::move(font)}, 0).width;
}

// A label that shrinks its font draws one whole line: at the largest size that fits, down to its
// smallest, and at its own size while the line fits as it is.
TEST(Label, AShrinkingLabelDrawsItsWholeLineAsLargeAsFits) {
    const struct {
        const char* text;
        double size;
        double width;
    } cases[] = {
        {"September 30, 2026   10:55 PM", 13, 250},
        {"September 30, 2026   10:55 PM", 13, 173},
        {"September 30, 2026   10:55 PM", 13, 164},
        {"September 30, 2026   10:55 PM", 13, 140.01},
        {"September 30, 2026   10:55 PM", 13, 132.109},
        {"September 30, 2026   10:55 PM", 13, 100},
        {"2026年9月30日   22:55", 13, 120},
        {"  1920 x 1080  FullHD 60fps", 17, 245},
        {"  1920 x 1080  FullHD 60fps", 17, 190.5},
        {"  1920 x 1080  FullHD 60fps", 17, 171.25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.width));
        ui::Label label;
        label.setText(c.text);
        label.setFont(ui::Font::bold(c.size));
        label.adjustsFontSizeToFitWidth = true;
        label.minimumScaleFactor = 0.7;
        const ui::Font font = label.fittedFont(c.width);
        // With size 13 the smallest is 9.1 and with 17 it is 11.9; the exact equality check below
        // needs fittedFont to return this product unchanged at the floor.
        const double smallest = c.size * 0.7;
        if (label.sizeThatFits({0, 0}).width <= c.width) {
            EXPECT_EQ(font, label.font());
            continue;
        }
        EXPECT_EQ(font.name, label.font().name);
        ASSERT_GE(font.size, smallest);
        if (font.size == smallest) {
            EXPECT_GT(widthAt(label, font), c.width) << "a larger size would have fitted";
            continue;
        }
        EXPECT_LE(widthAt(label, font), c.width) << "cut at size " << font.size;
        ui::Font larger = font;
        larger.size *= 1.002;
        EXPECT_GT(widthAt(label, larger), c.width) << "smaller than it need be: " << font.size;
    }
}

}  // namespace
