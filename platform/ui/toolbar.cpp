/*
 * Draws a toolbar's system bar buttons and lays its items out in one row. A Done button is an
 * ordinary titled Button widened to fit its bold title, while Action and Trash stroke a symbol
 * around the button's centre in its title colour. Toolbar::setItems swaps the item views in as
 * subviews, records each view's size at that moment in natural_, and lays out at once.
 * layoutSubviews then places items left to right from those recorded sizes, never from the views'
 * current frames, so a view resized after setItems keeps its old size on the bar.
 */
#include "platform/ui/toolbar.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/ui/text.h"

namespace ui {
namespace {

// Space at each end of the bar; kItemGap goes only between two consecutive items that have views,
// never around spaces.
constexpr double kMargin = 8;
constexpr double kItemGap = 8;
// Size of a symbol button, and the least width of a Done button.
constexpr double kButtonWidth = 44;
// The items' line: a taller bar keeps them in its lowest part, a lower one is all line.
constexpr double kContentHeight = 44;

// Path coordinates are point offsets from c; line width, joins and caps come from the caller, and
// all subpaths go out in the one stroke.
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

// A lid line, a handle above it, a body narrowing towards the bottom and three ribs, all stroked
// together.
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

// Every button starts at 44 by 44; only Done resizes, and doneTitle is unused for the symbol
// items.
BarButton::BarButton(SystemItem item, std::string doneTitle) : Button(Rect{0, 0, kButtonWidth, 44}), item_(item) {
    const Color tint = Color::systemBlue();
    setTitleColor(tint);
    if (item == SystemItem::Done) {
        titleLabel().setFont(Font::bold(17));
        // Wide enough for the whole title (the title label itself holds no text to measure).
        const double width = measureText(doneTitle, TextStyle{titleLabel().font()}, 200).width;
        setTitle(std::move(doneTitle));
        // The title's width rounded up plus 8, but never under 44: a title 30.2 wide stays 44, one
        // 60.5 wide gives 61 + 8 = 69.
        setFrame({0, 0, std::max(kButtonWidth, std::ceil(width) + 8), 44});
    }
}

void BarButton::draw(cairo_t* cr, Rect bounds) {
    if (item_ == SystemItem::Done) {
        Button::draw(cr, bounds);
        return;
    }
    const Color c = currentTitleColor();
    // A highlighted symbol draws at 40% of the colour's alpha.
    const double dim = isHighlighted() ? 0.4 : 1.0;
    cairo_save(cr);
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a * dim);
    cairo_set_line_width(cr, 1.6);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    const Point centre{bounds.midX(), bounds.midY()};
    // Done has already returned, so anything other than Action draws the trash symbol.
    if (item_ == SystemItem::Action) drawAction(cr, centre);
    else drawTrash(cr, centre);
    cairo_restore(cr);
}

// Near-white at 0.94 alpha, which lets content behind the bar show through.
Toolbar::Toolbar(Rect frame) : View(frame) { setBackgroundColor(Color::white(0.97, 0.94)); }

void Toolbar::setItems(std::vector<BarItem> items) {
    // Old views leave first, so a view present in both the old and new lists is removed and then
    // added again at its new place.
    for (const auto& old : items_) {
        if (old.view) old.view->removeFromSuperview();
    }
    items_ = std::move(items);
    natural_.clear();
    for (const auto& item : items_) {
        // An item without a view gets a zero size, so natural_ stays index for index with items_.
        natural_.push_back(item.view ? item.view->frame().size : Size{});
        if (item.view) addSubview(item.view);
    }
    layoutSubviews();
}

void Toolbar::layoutSubviews() {
    const Rect b = bounds();
    double fixed = 0;
    double titles = 0;
    int flexible = 0;
    int views = 0;
    // First pass: widths that do not give way (views, fixed spaces), title widths, and counts of
    // views and flexible spaces; a View or Title item without a view adds nothing.
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const BarItem& item = items_[i];
        if (item.kind == BarItem::Kind::View && item.view) {
            fixed += natural_[i].width;
            ++views;
        } else if (item.kind == BarItem::Kind::Title && item.view) {
            titles += natural_[i].width;
            ++views;
        } else if (item.kind == BarItem::Kind::FixedSpace) {
            fixed += item.width;
        } else if (item.kind == BarItem::Kind::FlexibleSpace) {
            ++flexible;
        }
    }
    fixed += kItemGap * std::max(0, views - 1);
    // What the margins, fixed widths and gaps leave for titles and flexible spaces, never
    // negative.
    const double room = std::max(0.0, b.width() - 2 * kMargin - fixed);
    // Titles too wide for the room share it in proportion to their widths.
    const double titleScale = titles > room ? room / titles : 1.0;
    const double spare = room - titles * titleScale;
    // Spare room is split evenly among flexible spaces; with none, it stays unused at the right
    // end.
    const double flex = flexible > 0 ? spare / flexible : 0;
    // Bar 64 high: contentTop 20 and a 44-point line; bar 30 high: contentTop 0 and a 30-point
    // line.
    const double contentTop = std::max(0.0, b.height() - kContentHeight);
    const double contentHeight = b.height() - contentTop;
    double x = kMargin;
    bool first = true;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const BarItem& item = items_[i];
        if (item.kind == BarItem::Kind::FlexibleSpace) {
            x += flex;
            continue;
        }
        if (item.kind == BarItem::Kind::FixedSpace) {
            x += item.width;
            continue;
        }
        if (!item.view) continue;
        // The gap goes before each view item but the first, so a fixed space between two views
        // adds to the gap rather than replacing it.
        if (!first) x += kItemGap;
        first = false;
        const Size s = natural_[i];
        const double width = item.kind == BarItem::Kind::Title ? s.width * titleScale : s.width;
        // Views taller than the line are cut to its height, then centred in it vertically.
        const double height = std::min(s.height, contentHeight);
        item.view->setFrame({x, contentTop + (contentHeight - height) / 2, width, height});
        x += width;
    }
}

}  // namespace ui
