#pragma once

#include <functional>
#include <memory>

#include "platform/core/run_loop.h"
#include "platform/ui/view.h"
#include "platform/ui/wheel_paging.h"

namespace ui {

class PanGestureRecognizer;
class PinchGestureRecognizer;

// A view whose bounds origin is the scroll position over a content area. A finger drag scrolls
// (only along axes where the content is larger than the view, so that a vertical drag over a
// horizontal pager reaches the recognisers behind it, and a zoomed page pushed against its side
// turns the pager around it); with paging the position settles on a multiple of the view's size
// when the finger lifts, and the wheel turns whole pages as a drag does. Zooming scales the view
// given by viewForZooming between the minimum and maximum scale, with a pinch or from code.
class ScrollView : public View {
public:
    explicit ScrollView(Rect frame = {});
    std::string className() const override { return "ScrollView"; }

    Size contentSize() const { return contentSize_; }
    void setContentSize(Size s) { contentSize_ = s; }
    Point contentOffset() const { return bounds().origin; }
    // Calls onScroll when the offset changes.
    void setContentOffset(Point p, bool animated = false);
    bool pagingEnabled = false;
    bool scrollEnabled = true;
    bool bounces = true;
    bool showsHorizontalScrollIndicator = true;
    bool showsVerticalScrollIndicator = true;
    // A mouse wheel turn of (dx, dy) points: scrolls at once, within the content; with paging, the
    // movement along the pages turns them (WheelPaging). False when the view cannot move that way
    // (the wheel then goes to a scroll view further out).
    bool scrollByWheel(double dx, double dy);

    double minimumZoomScale() const { return minZoom_; }
    double maximumZoomScale() const { return maxZoom_; }
    void setMinimumZoomScale(double s);
    void setMaximumZoomScale(double s);
    double zoomScale() const { return zoom_; }
    // Clamped to [min, max]; scales viewForZooming's size (its origin stays), and the content
    // size with it. Calls onZoom.
    void setZoomScale(double s, bool animated = false);
    // Zooms so that `r` (in the zoomed view's coordinates) fills the view, as far as the limits allow.
    void zoomToRect(Rect r, bool animated);

    std::function<std::shared_ptr<View>(ScrollView&)> viewForZooming;
    std::function<void(ScrollView&)> onScroll;
    std::function<void(ScrollView&)> onZoom;
    // After a drag (and the paging settle) ends.
    std::function<void(ScrollView&)> onEndScrolling;

    PanGestureRecognizer& panRecognizer() { return *pan_; }

protected:
    // After every change of the offset, before onScroll.
    virtual void didScroll() {}

private:
    void handlePan();
    void handlePinch();
    bool turnPageByWheel(double dx, double dy);
    Point clampOffset(Point p) const;
    bool canScrollX() const;
    bool canScrollY() const;
    // The offset can move the way a finger moving by `t` (along its main axis) takes it.
    bool canFollow(Point t) const;
    bool outerCanFollow(Point t) const;

    Size contentSize_;
    double minZoom_ = 1;
    double maxZoom_ = 1;
    double zoom_ = 1;
    Size unzoomedSize_;
    Point panStartOffset_;
    double pinchStartZoom_ = 1;
    std::shared_ptr<PanGestureRecognizer> pan_;
    std::shared_ptr<PinchGestureRecognizer> pinch_;
    WheelPaging wheelPaging_;
};

}  // namespace ui
