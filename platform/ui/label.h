#pragma once

#include <string>

#include "platform/ui/text.h"
#include "platform/ui/view.h"

namespace ui {

// Text in one font and colour. Touches are off by default. numberOfLines 0 means as many as fit;
// text is centred vertically and cut with an ellipsis where it does not fit.
class Label : public View {
public:
    explicit Label(Rect frame = {});
    std::string className() const override { return "Label"; }

    const std::string& text() const { return text_; }
    void setText(std::string t) {
        text_ = std::move(t);
        setNeedsDisplay();
    }
    Font font() const { return font_; }
    void setFont(Font f) {
        font_ = std::move(f);
        setNeedsDisplay();
    }
    Color textColor() const { return textColor_; }
    void setTextColor(Color c) {
        textColor_ = c;
        setNeedsDisplay();
    }
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment a) {
        alignment_ = a;
        setNeedsDisplay();
    }
    int numberOfLines() const { return lines_; }
    void setNumberOfLines(int n) {
        lines_ = n;
        setNeedsDisplay();
    }
    // A disabled label draws dimmed.
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e) {
        enabled_ = e;
        setNeedsDisplay();
    }
    // Shrinks the font (down to minimumScaleFactor) so that one line fits the width.
    bool adjustsFontSizeToFitWidth = false;
    double minimumScaleFactor = 0;
    // The font the text is drawn in within `width`: its own, or the one shrunk to fit.
    Font fittedFont(double width) const;

    // The size the text needs within `limit` (width limit only, lines as set).
    Size sizeThatFits(Size limit) const;
    void sizeToFit();

    void draw(cairo_t* cr, Rect bounds) override;
    std::uint64_t contentKey() const override;
    void describe(nlohmann::json& out) const override;

private:
    std::string text_;
    Font font_;
    Color textColor_ = Color::black();
    TextAlignment alignment_ = TextAlignment::Left;
    int lines_ = 1;
    bool enabled_ = true;
};

}  // namespace ui
