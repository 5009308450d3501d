#include "platform/ui/toolbar.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/ui/text.h"

namespace ui {
namespace {

constexpr double kMargin = 8;
constexpr double kItemGap = 8;
constexpr double kButtonWidth = 44;

void drawAction(cairo_t* cr, Point c) {
    // A box open at the top with an arrow leaving it.
    cairo_move_to(cr, c.x - 4, c.y - 4);
    cairo_line_to(cr, c.x - 8, c.y - 4);
    cairo_line_to(cr, c.x - 8, c.y + 10);
    cairo_line_to(cr, c.x + 8, c.y + 10);
    cairo_line_to(cr, c.x + 8, c.y - 4);
    cairo_line_to(cr, c.x + 4, c.y - 4);
    cairo_move_to(cr, c.x, c.y + 4);
    cairo_line_to(cr, c.x, c.y - 11);
    cairo_move_to(cr, c.x - 4, c.y - 7);
    cairo_line_to(cr, c.x, c.y - 11);
    cairo_line_to(cr, c.x + 4, c.y - 7);
    cairo_stroke(cr);
}

void drawTrash(cairo_t* cr, Point c) {
    cairo_move_to(cr, c.x - 9, c.y - 6);
    cairo_line_to(cr, c.x + 9, c.y - 6);
    cairo_move_to(cr, c.x - 3, c.y - 6);
    cairo_line_to(cr, c.x - 3, c.y - 9);
    cairo_line_to(cr, c.x + 3, c.y - 9);
    cairo_line_to(cr, c.x + 3, c.y - 6);
    cairo_move_to(cr, c.x - 7, c.y - 6);
    cairo_line_to(cr, c.x - 6, c.y + 10);
    cairo_line_to(cr, c.x + 6, c.y + 10);
    cairo_line_to(cr, c.x + 7, c.y - 6);
    for (double x : {-3.0, 0.0, 3.0}) {
        cairo_move_to(cr, c.x + x, c.y - 2);
        cairo_line_to(cr, c.x + x, c.y + 7);
    }
    cairo_stroke(cr);
}

}  // namespace

BarButton::BarButton(SystemItem item, std::string doneTitle) : Button(Rect{0, 0, kButtonWidth, 44}), item_(item) {
    const Color tint = Color::systemBlue();
    setTitleColor(tint);
    if (item == SystemItem::Done) {
        titleLabel().setFont(Font::bold(17));
        // Wide enough for the whole title (the title label itself holds no text to measure).
        const double width = measureText(doneTitle, TextStyle{titleLabel().font()}, 200).width;
        setTitle(std::move(doneTitle));
        setFrame({0, 0, std::max(kButtonWidth, std::ceil(width) + 8), 44});
    }
}

void BarButton::draw(cairo_t* cr, Rect bounds) {
    if (item_ == SystemItem::Done) {
        Button::draw(cr, bounds);
        return;
    }
    const Color c = currentTitleColor();
    const double dim = isHighlighted() ? 0.4 : 1.0;
    cairo_save(cr);
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a * dim);
    cairo_set_line_width(cr, 1.6);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    const Point centre{bounds.midX(), bounds.midY()};
    if (item_ == SystemItem::Action) drawAction(cr, centre);
    else drawTrash(cr, centre);
    cairo_restore(cr);
}

Toolbar::Toolbar(Rect frame) : View(frame) { setBackgroundColor(Color::white(0.97, 0.94)); }

void Toolbar::setItems(std::vector<BarItem> items) {
    for (const auto& old : items_) {
        if (old.view) old.view->removeFromSuperview();
    }
    items_ = std::move(items);
    for (const auto& item : items_) {
        if (item.view) addSubview(item.view);
    }
    layoutSubviews();
}

void Toolbar::layoutSubviews() {
    const Rect b = bounds();
    double fixed = 0;
    int flexible = 0;
    int views = 0;
    for (const auto& item : items_) {
        if (item.kind == BarItem::Kind::View && item.view) {
            fixed += item.view->frame().width();
            ++views;
        } else if (item.kind == BarItem::Kind::FixedSpace) {
            fixed += item.width;
        } else if (item.kind == BarItem::Kind::FlexibleSpace) {
            ++flexible;
        }
    }
    fixed += kItemGap * std::max(0, views - 1);
    const double spare = std::max(0.0, b.width() - 2 * kMargin - fixed);
    const double flex = flexible > 0 ? spare / flexible : 0;
    // The bar's content sits in its lowest 44 points (a tall bar reaches under the status bar).
    const double contentTop = std::max(0.0, b.height() - 44);
    const double contentHeight = b.height() - contentTop;
    double x = kMargin;
    bool first = true;
    for (const auto& item : items_) {
        if (item.kind == BarItem::Kind::FlexibleSpace) {
            x += flex;
            continue;
        }
        if (item.kind == BarItem::Kind::FixedSpace) {
            x += item.width;
            continue;
        }
        if (!item.view) continue;
        if (!first) x += kItemGap;
        first = false;
        const Size s = item.view->frame().size;
        // A view taller than the content area is kept inside the bar, as low as it goes.
        const double y = std::max(0.0, std::min(contentTop + (contentHeight - s.height) / 2, b.height() - s.height));
        item.view->setFrame({x, y, s.width, s.height});
        x += s.width;
    }
}

}  // namespace ui
