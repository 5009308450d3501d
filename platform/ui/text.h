#pragma once

#include <string>

#include "platform/core/geometry.h"
#include "platform/ui/color.h"

typedef struct _cairo cairo_t;

namespace ui {

// A font by the names the application uses ("HelveticaNeue-Bold", "System"...). Any name with
// "Bold" (or Font::bold) draws with the bold of media::kLatinFamily, everything else with its
// regular; characters those lack (Japanese) come from fontconfig's fallback (IPAGothic).
struct Font {
    std::string name = "System";
    double size = 17;  // points

    static Font system(double size) { return {"System", size}; }
    static Font bold(double size) { return {"System-Bold", size}; }
    bool isBold() const;
    // The Pango family with weight, e.g. "Liberation Sans Bold".
    std::string pangoFamily() const;
    friend bool operator==(const Font&, const Font&) = default;
};

enum class TextAlignment { Left, Center, Right };

struct TextStyle {
    Font font;
    Color color = Color::black();
    TextAlignment alignment = TextAlignment::Left;
    int lines = 1;  // 0: unlimited
};

// Size of `text` laid out with `style` no wider than maxWidth (<= 0: unlimited), in points.
core::Size measureText(const std::string& text, const TextStyle& style, double maxWidth);
// The font, from style.font down to minimumScale of its size, as large as lets one line of `text`
// fit `width`; the smallest when none does.
Font fontFittingWidth(const std::string& text, const TextStyle& style, double width, double minimumScale);
// Draws `text` in `rect` (points of `cr`), centred vertically, ellipsised past the lines allowed.
void drawText(cairo_t* cr, const std::string& text, const TextStyle& style, core::Rect rect);

}  // namespace ui
