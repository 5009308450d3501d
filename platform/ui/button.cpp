/*
 * Keeps a background, an image, a title and a title colour per control state, and draws them for
 * the current state. pick() resolves a state in this order: the exact state, then the first set
 * bit among disabled, highlighted and selected that has a value, then normal, then a fallback.
 * draw() composes the content in a group so that dimming and darkening apply to it as a whole.
 */
#include "platform/ui/button.h"

#include <cairo.h>

#include <nlohmann/json.hpp>

#include "platform/ui/image_view.h"

namespace ui {

Button::Button(Rect frame) : Control(frame), titleLabel_(std::make_shared<Label>()) {
    titleLabel_->setFont(Font::system(15));
    titleLabel_->setTextAlignment(TextAlignment::Center);
    titleLabel_->setTextColor(Color::whiteColor());
}

template <class T>
T Button::pick(const std::map<unsigned, T>& m, unsigned state, const T& fallback) {
    if (auto it = m.find(state); it != m.end()) return it->second;
    // With highlighted|selected and only a selected title set, the exact lookup misses, disabled
    // is not set and highlighted has no entry, so the selected title is used.
    for (unsigned bit : {ControlStateDisabled, ControlStateHighlighted, ControlStateSelected}) {
        if (!(state & bit)) continue;
        if (auto it = m.find(bit); it != m.end()) return it->second;
    }
    if (auto it = m.find(ControlStateNormal); it != m.end()) return it->second;
    return fallback;
}

// Each setter redraws, since the value shown may change.
void Button::setBackgroundImage(Image img, unsigned state) {
    backgrounds_[state] = std::move(img);
    setNeedsDisplay();
}
void Button::setImage(Image img, unsigned state) {
    images_[state] = std::move(img);
    setNeedsDisplay();
}
void Button::setTitle(std::string title, unsigned state) {
    titles_[state] = std::move(title);
    setNeedsDisplay();
}
void Button::setTitleColor(Color c, unsigned state) {
    titleColors_[state] = c;
    setNeedsDisplay();
}

Image Button::backgroundImage(unsigned state) const { return pick(backgrounds_, state, Image{}); }
Image Button::image(unsigned state) const { return pick(images_, state, Image{}); }
std::string Button::title(unsigned state) const { return pick(titles_, state, std::string{}); }

Image Button::currentBackgroundImage() const { return backgroundImage(state()); }
Image Button::currentImage() const { return image(state()); }
std::string Button::currentTitle() const { return title(state()); }
// With no colour for the state, the label's own text colour is the fallback.
Color Button::currentTitleColor() const { return pick(titleColors_, state(), titleLabel_->textColor()); }

void Button::draw(cairo_t* cr, Rect bounds) {
    const unsigned s = state();
    // Dim or darken only when no picture was given for that state.
    const bool ownDisabled = backgrounds_.count(ControlStateDisabled) || images_.count(ControlStateDisabled);
    const bool ownHighlighted = backgrounds_.count(ControlStateHighlighted) || images_.count(ControlStateHighlighted);
    const double strength = (!isEnabled() && !ownDisabled) ? 0.4 : 1.0;
    const bool darken = isHighlighted() && !ownHighlighted;

    // Everything is drawn into a group first, so the 0.4 alpha and the dark mask cover the
    // composed content once rather than each layer.
    cairo_push_group(cr);
    drawImage(cr, backgroundImage(s), bounds, ContentMode::ScaleToFill);
    drawImage(cr, image(s), bounds, ContentMode::Center);
    TextStyle style{titleLabel_->font(), currentTitleColor(), titleLabel_->textAlignment(), titleLabel_->numberOfLines()};
    drawText(cr, title(s), style, bounds);
    cairo_pattern_t* content = cairo_pop_group(cr);
    cairo_set_source(cr, content);
    cairo_paint_with_alpha(cr, strength);
    if (darken) {
        cairo_set_source_rgba(cr, 0, 0, 0, 0.3 * strength);
        // Masking with the content darkens only its painted pixels, scaled by strength so that a
        // disabled highlighted button darkens less.
        cairo_mask(cr, content);
    }
    cairo_pattern_destroy(content);
}

void Button::describe(nlohmann::json& out) const {
    const std::string t = currentTitle();
    if (!t.empty()) out["text"] = t;
    const Image bg = currentBackgroundImage();
    const Image fg = currentImage();
    // The background's name is reported before the foreground's.
    if (!bg.empty()) out["image"] = bg.name();
    else if (!fg.empty()) out["image"] = fg.name();
    out["enabled"] = isEnabled();
    if (isSelected()) out["selected"] = true;
}

}  // namespace ui
