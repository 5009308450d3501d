#include "platform/ui/activity_indicator.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

namespace ui {

namespace {

constexpr int kSpokes = 12;
constexpr double kTurnSeconds = 1.0;
// The dimmest spoke, behind the brightest one.
constexpr double kFaintest = 0.25;

}  // namespace

ActivityIndicatorView::ActivityIndicatorView(Color color, Point origin)
    : View(Rect{origin.x, origin.y, kLargeSize, kLargeSize}), color_(color) {
    userInteractionEnabled_ = false;
}

void ActivityIndicatorView::startAnimating() {
    core::RunLoop* loop = core::RunLoop::main();
    if (loop == nullptr || isSpinning()) return;
    timer_ = loop->scheduleRepeating(kTurnSeconds / kSpokes, [this] {
        step_ = (step_ + 1) % kSpokes;
        setNeedsDisplay();
    });
    setNeedsDisplay();
}

// A stopped spinner shows nothing, as it is only there to say that something is under way.
void ActivityIndicatorView::draw(cairo_t* cr, Rect b) {
    if (!isSpinning()) return;
    const double side = std::min(b.width(), b.height());
    const double inner = side * 0.24, outer = side * 0.47;
    cairo_save(cr);
    cairo_translate(cr, b.midX(), b.midY());
    cairo_set_line_width(cr, side * 0.09);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < kSpokes; ++i) {
        // Spoke `step_` is the brightest; the ones behind it fade, clockwise from the top.
        const int behind = (step_ - i + kSpokes) % kSpokes;
        const double strength = 1.0 - (1.0 - kFaintest) * behind / (kSpokes - 1);
        const double angle = 2 * M_PI * i / kSpokes;
        const double dx = std::sin(angle), dy = -std::cos(angle);
        cairo_set_source_rgba(cr, color_.r, color_.g, color_.b, color_.a * strength);
        cairo_move_to(cr, dx * inner, dy * inner);
        cairo_line_to(cr, dx * outer, dy * outer);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

void ActivityIndicatorView::describe(nlohmann::json& out) const { out["spinning"] = isSpinning(); }

}  // namespace ui
