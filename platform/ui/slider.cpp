/*
 * Implements a horizontal slider and an on/off switch as controls. The slider's value, clamped to
 * [min_, max_], maps linearly to the thumb's x in thumbRect, and valueForX inverts that map for
 * touches. The tracking methods compare against the value at touch-down to decide whether a
 * non-continuous slider sends ValueChanged. Per-state images are looked up through stateImage,
 * with drawn defaults when none applies.
 */
#include "platform/ui/slider.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/ui/image_view.h"

namespace ui {

Slider::Slider(Rect frame) : Control(frame) {}

// Clamps without sending any action.
void Slider::setValue(double v) { value_ = std::clamp(v, min_, max_); }

// Raising the minimum above the maximum drags the maximum with it; the value is then re-clamped.
void Slider::setMinimumValue(double v) {
    min_ = v;
    max_ = std::max(max_, min_);
    value_ = std::clamp(value_, min_, max_);
}

void Slider::setMaximumValue(double v) {
    max_ = v;
    min_ = std::min(min_, max_);
    value_ = std::clamp(value_, min_, max_);
}

void Slider::setThumbImage(Image img, unsigned state) {
    thumbs_[state] = std::move(img);
    setNeedsDisplay();
}
void Slider::setMinimumTrackImage(Image img, unsigned state) {
    minTracks_[state] = std::move(img);
    setNeedsDisplay();
}
void Slider::setMaximumTrackImage(Image img, unsigned state) {
    maxTracks_[state] = std::move(img);
    setNeedsDisplay();
}

// Lookup order: the exact current state if its image is non-empty, then the highlighted image
// while highlighted, then the normal entry even if empty, else an empty image.
Image Slider::stateImage(const std::map<unsigned, Image>& m) const {
    if (auto it = m.find(state()); it != m.end() && !it->second.empty()) return it->second;
    if (isHighlighted())
        if (auto it = m.find(ControlStateHighlighted); it != m.end() && !it->second.empty()) return it->second;
    if (auto it = m.find(ControlStateNormal); it != m.end()) return it->second;
    return {};
}

// Unlike stateImage, returns only the image stored for exactly `state`, with no fallback.
Image Slider::thumbImage(unsigned state) const {
    if (auto it = thumbs_.find(state); it != thumbs_.end()) return it->second;
    return {};
}

// A 28x28 thumb is used when no image applies.
Size Slider::thumbSize() const {
    const Image t = stateImage(thumbs_);
    return t.empty() ? Size{28, 28} : t.size();
}

// The thumb travels across the width less its own width. Example: bounds 0..228, a 28-point thumb
// and value 0.5 in [0, 1] give a span of 200 and a thumb at x 100. An empty range puts the thumb
// at the left.
Rect Slider::thumbRect() const {
    const Size t = thumbSize();
    const Rect b = bounds();
    const double span = std::max(0.0, b.width() - t.width);
    const double f = max_ > min_ ? (value_ - min_) / (max_ - min_) : 0;
    return {b.minX() + span * f, b.midY() - t.height / 2, t.width, t.height};
}

// Inverse of thumbRect for the thumb's centre: with the same 228-wide bounds, x = 114 gives (114 -
// 14) / 200 = 0.5. Positions past either end clamp to min or max, and a view no wider than the
// thumb always yields min.
double Slider::valueForX(double x) const {
    const Size t = thumbSize();
    const Rect b = bounds();
    const double span = b.width() - t.width;
    if (span <= 0) return min_;
    const double f = std::clamp((x - b.minX() - t.width / 2) / span, 0.0, 1.0);
    return min_ + f * (max_ - min_);
}

bool Slider::beginTracking(Point p) {
    // Only a touch on the thumb (with a margin for fingers) moves it.
    const Rect thumb = thumbRect().insetBy(-10, -10);
    if (!thumb.contains(p)) return false;
    // Later positions are shifted by where on the thumb the touch landed, so the thumb does not
    // jump to centre itself under the finger.
    grabOffset_ = p.x - thumbRect().midX();
    valueAtTouchDown_ = value_;
    return true;
}

// Only a changed value is stored, and it is sent only in continuous mode.
void Slider::continueTracking(Point p) {
    const double v = valueForX(p.x - grabOffset_);
    if (v == value_) return;
    value_ = v;
    if (continuous_) sendActions(ControlEvent::ValueChanged);
}

// The lift position is applied first, so a non-continuous slider compares the final value with the
// value at touch-down.
void Slider::endTracking(Point p) {
    continueTracking(p);
    if (!continuous_ && value_ != valueAtTouchDown_) sendActions(ControlEvent::ValueChanged);
}

// A cancelled touch keeps the value the drag reached, and a non-continuous slider still reports
// it.
void Slider::cancelTracking() {
    if (!continuous_ && value_ != valueAtTouchDown_) sendActions(ControlEvent::ValueChanged);
}

// Folding the value and the range into the key makes a change to any of them change the key.
std::uint64_t Slider::contentKey() const {
    return mixNumber(mixNumber(mixNumber(Control::contentKey(), value_), min_), max_);
}

// Without track images, two 2-point bars meet at the thumb's centre, blue on the left and gray on
// the right. With images, both are stretched to the taller image's height. A disabled slider draws
// everything at 40% alpha.
void Slider::draw(cairo_t* cr, Rect bounds) {
    const Rect thumb = thumbRect();
    const Image minTrack = stateImage(minTracks_), maxTrack = stateImage(maxTracks_);
    const double dim = isEnabled() ? 1.0 : 0.4;
    if (minTrack.empty() && maxTrack.empty()) {
        const double y = bounds.midY() - 1;
        cairo_set_source_rgba(cr, 0, 122.0 / 255, 1, dim);
        cairo_rectangle(cr, bounds.minX() + 2, y, thumb.midX() - bounds.minX() - 2, 2);
        cairo_fill(cr);
        cairo_set_source_rgba(cr, 0.78, 0.78, 0.8, dim);
        cairo_rectangle(cr, thumb.midX(), y, bounds.maxX() - 2 - thumb.midX(), 2);
        cairo_fill(cr);
    } else {
        const double h = std::max(minTrack.size().height, maxTrack.size().height);
        const double y = bounds.midY() - h / 2;
        drawImage(cr, minTrack, {bounds.minX(), y, thumb.midX() - bounds.minX(), h}, ContentMode::ScaleToFill, dim);
        drawImage(cr, maxTrack, {thumb.midX(), y, bounds.maxX() - thumb.midX(), h}, ContentMode::ScaleToFill, dim);
    }
    const Image t = stateImage(thumbs_);
    if (!t.empty()) {
        drawImage(cr, t, thumb, ContentMode::ScaleToFill, dim);
        return;
    }
    // The default thumb is a white disc with a faint outline, inset half a point so the stroke
    // stays inside the thumb rect.
    cairo_arc(cr, thumb.midX(), thumb.midY(), thumb.width() / 2 - 0.5, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 1, 1, 1, dim);
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.15 * dim);
    cairo_set_line_width(cr, 0.5);
    cairo_stroke(cr);
}

void Slider::describe(nlohmann::json& out) const {
    out["value"] = value_;
    out["enabled"] = isEnabled();
    const Image t = stateImage(thumbs_);
    if (!t.empty()) out["image"] = t.name();
}

// The given frame's size is ignored; only its origin is kept.
Switch::Switch(Rect frame) : Control({frame.origin, {51, 31}}) {}

// A touch that ends outside the switch leaves it unchanged.
void Switch::endTracking(Point p) {
    if (!isInsideForTracking(p)) return;
    on_ = !on_;
    sendActions(ControlEvent::ValueChanged);
}

std::uint64_t Switch::contentKey() const { return mixColor(mixKey(Control::contentKey(), on_), onTintColor); }

// A pill made of two half-circle arcs, filled with onTintColor when on. Its knob is inset 2 points
// and sits at the right end when on, the left end when off.
void Switch::draw(cairo_t* cr, Rect b) {
    const double r = b.height() / 2;
    const double dim = isEnabled() ? 1.0 : 0.4;
    cairo_new_sub_path(cr);
    cairo_arc(cr, b.minX() + r, b.midY(), r, M_PI / 2, 3 * M_PI / 2);
    cairo_arc(cr, b.maxX() - r, b.midY(), r, -M_PI / 2, M_PI / 2);
    cairo_close_path(cr);
    const Color c = on_ ? onTintColor : Color::white(0.9);
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a * dim);
    cairo_fill(cr);
    const double kx = on_ ? b.maxX() - r : b.minX() + r;
    cairo_arc(cr, kx, b.midY(), r - 2, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 1, 1, 1, dim);
    cairo_fill(cr);
}

void Switch::describe(nlohmann::json& out) const {
    out["on"] = on_;
    out["enabled"] = isEnabled();
}

}  // namespace ui
