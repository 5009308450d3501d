/*
 * Draws a centred row of dots, one per page, filling the current page's dot in its own colour, and
 * reports the page count and current page to describe. Both draw and a page view controller's tap
 * handler place dots through dotCenterX, so the drawing and the tap test always agree on where
 * each dot sits.
 */
#include "platform/ui/page_control.h"

#include <cairo.h>

#include <cmath>

#include <nlohmann/json.hpp>

namespace ui {

namespace {

constexpr double kDot = 7;
constexpr double kSpacing = 9;

}  // namespace

PageControl::PageControl(Rect frame) : View(frame) { userInteractionEnabled_ = false; }

// The drawing depends on the page count, the current page and both tint colours, so each of them
// is mixed into the key on top of the view's own key.
std::uint64_t PageControl::contentKey() const {
    const std::uint64_t pages = mixKey(mixKey(View::contentKey(), static_cast<std::uint64_t>(numberOfPages)),
                                       static_cast<std::uint64_t>(currentPage));
    return mixColor(mixColor(pages, pageIndicatorTintColor), currentPageIndicatorTintColor);
}

double PageControl::dotCenterX(int page) const {
    // This is the width of the whole row. With 3 pages it is 3*7 + 2*9 = 39, so dot 0 centres at
    // midX - 19.5 + 3.5 = midX - 16 and dot 2 centres at midX + 16.
    const double total = numberOfPages * kDot + (numberOfPages - 1) * kSpacing;
    return bounds().midX() - total / 2 + kDot / 2 + page * (kDot + kSpacing);
}

void PageControl::draw(cairo_t* cr, Rect b) {
    // With zero pages nothing is drawn, and a currentPage outside the range lights no dot.
    for (int i = 0; i < numberOfPages; ++i) {
        const Color c = i == currentPage ? currentPageIndicatorTintColor : pageIndicatorTintColor;
        cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
        cairo_arc(cr, dotCenterX(i), b.midY(), kDot / 2, 0, 2 * M_PI);
        cairo_fill(cr);
    }
}

void PageControl::describe(nlohmann::json& out) const {
    out["pages"] = numberOfPages;
    out["currentPage"] = currentPage;
}

}  // namespace ui
