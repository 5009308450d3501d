#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/geometry.h"
#include "platform/media/image.h"
#include "platform/media/typeface.h"

namespace media {

struct Colour {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;
    static Colour white() { return {1, 1, 1, 1}; }
    static Colour black() { return {0, 0, 0, 1}; }
};

// A font by family and size in pixels (one point is one pixel in our pictures). Glyphs the family
// lacks (Japanese in a Latin face) come from whatever face fontconfig picks for them.
struct FontSpec {
    std::string family = kLatinFamily;
    double size = 12;
    bool bold = false;
};

struct TextShadow {
    Colour colour = Colour::black();
    double blurRadius = 0;  // pixels the shadow spreads beyond the glyphs
    core::Point offset;
};

struct TextStyle {
    FontSpec font;
    bool filled = true;
    Colour fill = Colour::white();
    double strokeWidth = 0;  // pixels; 0 draws no outline
    Colour stroke = Colour::black();
    std::optional<TextShadow> shadow;
};

// Placement of the text's coordinate space on the picture: a point (x, y) of the text space lands
// on translation + rotation(x, y); rotation is in radians, positive turns +x towards +y (clockwise
// on screen).
struct TextTransform {
    double translateX = 0;
    double translateY = 0;
    double rotation = 0;
};

// Size of the text's line box (advance width, line height) in pixels.
core::Size measureText(const std::string& text, const FontSpec& font);

// The faces that would draw `text` in order of first use, to see what fallback chose.
std::vector<std::string> fontFamiliesFor(const std::string& text, const FontSpec& font);

// Draws one line of text with its top-left corner at `origin` of the text space. Writes into the
// picture's buffer in place: clone() first if it is shared.
void drawText(Image& image, const std::string& text, const TextStyle& style, core::Point origin,
              const TextTransform& transform = {});

// Pixel rectangle of the picture that drawText with the same arguments may change (glyphs, outline,
// shadow), clipped to the picture.
core::Rect textDrawBounds(const Image& image, const std::string& text, const TextStyle& style, core::Point origin,
                          const TextTransform& transform = {});
// The same for a picture of width x height.
core::Rect textDrawBounds(int width, int height, const std::string& text, const TextStyle& style, core::Point origin,
                          const TextTransform& transform = {});

}  // namespace media
