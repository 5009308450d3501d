/*
 * Measures and draws a Label's text through the shared text helpers, building a TextStyle from its
 * font, colour, alignment and line count on each call.
 */
#include "platform/ui/label.h"

#include <nlohmann/json.hpp>

namespace ui {

Label::Label(Rect frame) : View(frame) { userInteractionEnabled_ = false; }

Size Label::sizeThatFits(Size limit) const {
    TextStyle style{font_, textColor_, alignment_, lines_};
    return measureText(text_, style, limit.width);
}

void Label::sizeToFit() {
    const Size s = sizeThatFits({0, 0});
    setFrame({frame().origin, s});
}

std::uint64_t Label::contentKey() const {
    // Folds both fitting settings into the view's content key, so changing either gives a
    // different key.
    return mixNumber(mixKey(View::contentKey(), adjustsFontSizeToFitWidth), minimumScaleFactor);
}

Font Label::fittedFont(double width) const {
    // Shrinking applies only to one-line labels with a positive width.
    if (!adjustsFontSizeToFitWidth || lines_ != 1 || width <= 0) return font_;
    return fontFittingWidth(text_, TextStyle{font_, textColor_, alignment_, lines_}, width, minimumScaleFactor);
}

void Label::draw(cairo_t* cr, Rect bounds) {
    TextStyle style{fittedFont(bounds.width()), textColor_, alignment_, lines_};
    // Disabled text keeps 40% of its alpha: an alpha of 1 becomes 0.4.
    if (!enabled_) style.color = style.color.withAlpha(style.color.a * 0.4);
    drawText(cr, text_, style, bounds);
}

void Label::describe(nlohmann::json& out) const { out["text"] = text_; }

}  // namespace ui
