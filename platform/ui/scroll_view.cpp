/*
 * Scrolls by moving the view's bounds origin over a content area, driven by a pan recogniser, a
 * pinch recogniser and mouse wheel turns. Pans and wheel turns compute a target offset, clamp it
 * with clampOffset and pass it to setContentOffset, which calls didScroll and then onScroll; with
 * paging, pagedOffset settles the result on a page. Zooming rescales the viewForZooming view from
 * a remembered unzoomed size and sets the content size to match. handlePan records the start
 * offset on Began and measures every later state from it.
 */
#include "platform/ui/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/animator.h"
#include "platform/ui/gesture.h"

namespace ui {

namespace {

// Where paging leaves an offset that a drag moved from `start` to `now`: the page it started on,
// or the next one either way once the move passes a fifth of a page.
double pagedOffset(double start, double now, double page) {
    // Without a positive page size there is nothing to snap to. With a page of 320: from 0, a drag
    // to 50 stays on page 0, and a drag to 100 passes 64 and lands on 320. From 320, a drag back
    // to 250 moves 70 and lands on 0. However far the move, it lands no further than the next page
    // either way.
    if (page <= 0) return now;
    double index = std::round(start / page);
    if (now - start > page * 0.2) index = std::floor(start / page) + 1;
    else if (start - now > page * 0.2) index = std::ceil(start / page) - 1;
    return index * page;
}

}  // namespace

// Clipping keeps content outside the visible part of the content area from being drawn. The
// recogniser callbacks reach the scroll view through r.view() and capture nothing themselves.
ScrollView::ScrollView(Rect frame) : View(frame) {
    setClipsToBounds(true);
    pan_ = std::make_shared<PanGestureRecognizer>([](GestureRecognizer& r) {
        if (auto v = std::dynamic_pointer_cast<ScrollView>(r.view())) v->handlePan();
    });
    // A pan starts only when scrolling is enabled and the content overflows along the drag's
    // dominant axis; equal movement counts as horizontal.
    pan_->shouldBegin = [](PanGestureRecognizer& r, Point t) {
        auto v = std::dynamic_pointer_cast<ScrollView>(r.view());
        if (!v || !v->scrollEnabled) return false;
        const bool horizontal = std::fabs(t.x) >= std::fabs(t.y);
        if (!(horizontal ? v->canScrollX() : v->canScrollY())) return false;
        // At its edge a scroll view leaves the drag to one around it that can follow it.
        return v->canFollow(t) || !v->outerCanFollow(t);
    };
    pinch_ = std::make_shared<PinchGestureRecognizer>([](GestureRecognizer& r) {
        if (auto v = std::dynamic_pointer_cast<ScrollView>(r.view())) v->handlePinch();
    });
    addGestureRecognizer(pan_);
    addGestureRecognizer(pinch_);
}

// The half-point margin keeps content that is larger only by a rounding error from counting as
// scrollable.
bool ScrollView::canScrollX() const { return contentSize_.width > bounds().width() + 0.5; }
bool ScrollView::canScrollY() const { return contentSize_.height > bounds().height() + 0.5; }

// A negative translation moves the offset toward its maximum, a positive one toward zero, each
// with half a point of slack. Example: content 960 wide, bounds 320, offset 640: a leftward drag
// cannot follow, since 640 is not below 639.5, but a rightward one can.
bool ScrollView::canFollow(Point t) const {
    const Point o = contentOffset();
    const Size b = bounds().size;
    if (std::fabs(t.x) >= std::fabs(t.y)) return t.x < 0 ? o.x < contentSize_.width - b.width - 0.5 : o.x > 0.5;
    return t.y < 0 ? o.y < contentSize_.height - b.height - 0.5 : o.y > 0.5;
}

// Walks every ancestor, not just the nearest scroll view, so a pager two levels out can still take
// the drag.
bool ScrollView::outerCanFollow(Point t) const {
    for (auto v = superview(); v; v = v->superview())
        if (auto outer = std::dynamic_pointer_cast<ScrollView>(v); outer && outer->scrollEnabled && outer->canFollow(t))
            return true;
    return false;
}

// The upper limit is the content size minus the bounds size, floored at 0, so content smaller than
// the view pins the offset at 0.
Point ScrollView::clampOffset(Point p) const {
    const Size b = bounds().size;
    return {std::clamp(p.x, 0.0, std::max(0.0, contentSize_.width - b.width)),
            std::clamp(p.y, 0.0, std::max(0.0, contentSize_.height - b.height))};
}

// An unchanged offset returns before didScroll and onScroll, so setting the same offset again
// notifies no one.
void ScrollView::setContentOffset(Point p, bool animated) {
    const Point old = contentOffset();
    if (p == old) return;
    if (animated) {
        // The offset is the bounds origin, which is not drawn in between: move at once.
        animate(0.3, [&] { setBounds({p, bounds().size}); });
    } else {
        setBounds({p, bounds().size});
    }
    didScroll();
    if (onScroll) onScroll(*this);
}

// Axes the content does not overflow ignore their part of the turn. A turn that clamps to the
// current offset returns false, so the wheel can go to an outer scroll view. Each turn that moves
// counts as the end of scrolling.
bool ScrollView::scrollByWheel(double dx, double dy) {
    if (!scrollEnabled) return false;
    if (pagingEnabled) return turnPageByWheel(dx, dy);
    const Point old = contentOffset();
    const Point target = clampOffset({old.x + (canScrollX() ? dx : 0), old.y + (canScrollY() ? dy : 0)});
    if (target == old) return false;
    setContentOffset(target);
    if (onEndScrolling) onEndScrolling(*this);
    return true;
}

// Only a movement mostly along the pages starts a scroll (one mostly across them goes on, to a
// pinch); once under way the scroll takes the whole wheel, so that a touchpad's drift does not
// pinch. The turn lands where a drag's end would.
bool ScrollView::turnPageByWheel(double dx, double dy) {
    const bool alongX = canScrollX();
    if (!alongX && !canScrollY()) return false;
    const double along = alongX ? dx : dy;
    const double across = alongX ? dy : dx;
    if (std::fabs(along) <= std::fabs(across) && !wheelPaging_.isScrolling()) return false;
    // While a finger drag is under way the wheel is taken but ignored, so the two never move the
    // offset at once.
    if (pan_->state() == GestureState::Began || pan_->state() == GestureState::Changed) return true;
    // A non-zero step is turned into a move of that many pages and passed through pagedOffset,
    // which lands it one page from the start.
    const int step = wheelPaging_.move(along);
    if (step == 0) return true;
    const Point start = contentOffset();
    const Size b = bounds().size;
    setContentOffset(clampOffset(alongX ? Point{pagedOffset(start.x, start.x + step * b.width, b.width), start.y}
                                        : Point{start.x, pagedOffset(start.y, start.y + step * b.height, b.height)}));
    if (onEndScrolling) onEndScrolling(*this);
    return true;
}

void ScrollView::handlePan() {
    auto& r = *pan_;
    if (r.state() == GestureState::Began) {
        panStartOffset_ = contentOffset();
        wheelPaging_.reset();
    }
    // The offset moves opposite to the finger: a drag 40 points right from offset 100 gives 60.
    const Point t = r.translationInView(nullptr);
    Point target{panStartOffset_.x - (canScrollX() ? t.x : 0), panStartOffset_.y - (canScrollY() ? t.y : 0)};
    target = clampOffset(target);
    // On Ended or Cancelled, each axis is snapped when paging is on, and onEndScrolling fires
    // once.
    if (r.state() == GestureState::Ended || r.state() == GestureState::Cancelled) {
        if (pagingEnabled) {
            const Size b = bounds().size;
            target = clampOffset({pagedOffset(panStartOffset_.x, target.x, b.width),
                                  pagedOffset(panStartOffset_.y, target.y, b.height)});
        }
        setContentOffset(target);
        if (onEndScrolling) onEndScrolling(*this);
        return;
    }
    setContentOffset(target);
}

// Each limit setter pushes the other limit along, so min never exceeds max.
void ScrollView::setMinimumZoomScale(double s) {
    minZoom_ = s;
    maxZoom_ = std::max(maxZoom_, s);
}

void ScrollView::setMaximumZoomScale(double s) {
    maxZoom_ = s;
    minZoom_ = std::min(minZoom_, s);
}

// Without a view to zoom the call changes nothing, zoom_ included.
void ScrollView::setZoomScale(double s, bool animated) {
    s = std::clamp(s, minZoom_, maxZoom_);
    auto target = viewForZooming ? viewForZooming(*this) : nullptr;
    if (!target) return;
    // The base size is read from the target at scale 1 or before any was recorded, then reused, so
    // scales multiply a fixed base instead of compounding. Example: 400x300 at scale 1 with
    // setZoomScale(2) gives an 800x600 frame and content size; a later 1.5 gives 600x450.
    if (zoom_ == 1 || unzoomedSize_.isEmpty()) {
        const Size cur = target->bounds().size;
        unzoomedSize_ = {cur.width / zoom_, cur.height / zoom_};
    }
    zoom_ = s;
    const Size z{unzoomedSize_.width * s, unzoomedSize_.height * s};
    auto apply = [&] {
        const Rect f = target->frame();
        target->setFrame({f.origin, z});
    };
    if (animated) animate(0.3, apply);
    else apply();
    // The content size is set at once even when the frame animates, and the offset is re-clamped
    // to it without calling onScroll.
    contentSize_ = z;
    setBounds({clampOffset(contentOffset()), bounds().size});
    if (onZoom) onZoom(*this);
}

// Example: bounds 320x480 and r 160x160 give s = min(2, 3) = 2. The offset then centres r's
// midpoint scaled by zoom_, which is the clamped scale actually applied.
void ScrollView::zoomToRect(Rect r, bool animated) {
    if (r.isEmpty()) return;
    const Size b = bounds().size;
    // `r` is in the zoomed view's unscaled coordinates.
    const double s = std::min(b.width / r.width(), b.height / r.height());
    setZoomScale(s, animated);
    setContentOffset(clampOffset({r.midX() * zoom_ - b.width / 2, r.midY() * zoom_ - b.height / 2}));
}

// Pinches do nothing without a zoom range and a view to zoom. The recogniser's scale multiplies
// the zoom at the pinch's start, not the current zoom.
void ScrollView::handlePinch() {
    if (maxZoom_ <= minZoom_ || !viewForZooming) return;
    if (pinch_->state() == GestureState::Began) pinchStartZoom_ = zoom_;
    setZoomScale(pinchStartZoom_ * pinch_->scale());
}

}  // namespace ui
