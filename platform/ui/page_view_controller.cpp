/*
 * Shows one page controller's view at a time inside its own view. Once the view is loaded, every
 * change of page goes through turnTo: setPages and setCurrentIndex for a fixed list,
 * setViewController for a data source, and turnPage or a pan for the user, which find the next
 * page through neighbour and userTurn. Before the view loads, the wanted page only waits in page_,
 * and loadView shows it. current_ holds the index the dots display, and each page is linked to
 * this controller through parent_ while it belongs to it.
 */
#include "platform/ui/page_view_controller.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/ui/animator.h"
#include "platform/ui/gesture.h"

namespace ui {

void PageViewController::loadView() {
    auto v = std::make_shared<View>(Rect{{0, 0}, defaultViewSize()});
    v->setBackgroundColor(Color::black());
    // Clipping hides a neighbour page while it sits beside the bounds during a slide.
    v->setClipsToBounds(true);
    // The handlers hold only a weak reference, so the view's recognizers do not keep the
    // controller alive.
    std::weak_ptr<ViewController> weak = weak_from_this();
    auto pan = std::make_shared<PanGestureRecognizer>([weak](GestureRecognizer& r) {
        if (auto self = std::dynamic_pointer_cast<PageViewController>(weak.lock()))
            self->handlePan(static_cast<PanGestureRecognizer&>(r));
    });
    // The pan starts only when the movement is more horizontal than vertical: a translation of
    // (30, 10) begins a pan, but (10, 30) does not.
    pan->shouldBegin = [](PanGestureRecognizer&, Point t) { return std::fabs(t.x) > std::fabs(t.y); };
    v->addGestureRecognizer(pan);
    pageControl_->setIdentifier("pageControl");
    // The page control turns interaction off in its constructor, so it is turned back on here for
    // the tap to arrive.
    pageControl_->setUserInteractionEnabled(true);
    pageControl_->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer& r) {
        auto self = std::dynamic_pointer_cast<PageViewController>(weak.lock());
        if (!self || r.state() != GestureState::Ended) return;
        const PageControl& dots = *self->pageControl_;
        const double x = r.locationInView(self->pageControl_.get()).x;
        // A tap left of the lit dot turns back one page, and a tap anywhere else turns forward one
        // page, whichever dot was hit.
        self->turnPage(x < dots.dotCenterX(dots.currentPage) ? -1 : 1);
    }));
    v->addSubview(pageControl_);
    setView(v);
    // The waiting page is taken out of page_ first, so turnTo sees no leaving page and shows this
    // one at once.
    auto page = page_;
    page_.reset();
    turnTo(page, 0, false);
}

void PageViewController::setPages(std::vector<std::shared_ptr<ViewController>> pages, std::size_t current) {
    // The old page's view is removed without appearance callbacks. The old pages are unlinked
    // before the new ones are linked, so a page that is in both lists ends up linked.
    if (page_ && isViewLoaded()) page_->view()->removeFromSuperview();
    page_.reset();
    for (auto& p : pages_) p->parent_.reset();
    pages_ = std::move(pages);
    for (auto& p : pages_) p->parent_ = weak_from_this();
    // An out-of-range current falls back to 0, and an empty list leaves no page shown.
    current_ = current < pages_.size() ? current : 0;
    auto first = current_ < pages_.size() ? pages_[current_] : nullptr;
    if (isViewLoaded()) turnTo(first, 0, false);
    else page_ = first;
}

void PageViewController::setViewController(std::shared_ptr<ViewController> page, bool animated) {
    // The index restarts at presentationIndex, clamped to 0 when negative, or at 0 when there is
    // no presentationIndex.
    current_ = dataSource.presentationIndex ? static_cast<std::size_t>(std::max(0, dataSource.presentationIndex(*this)))
                                            : 0;
    if (page) page->parent_ = weak_from_this();
    // The new page slides forward only if a page was already in view; otherwise it appears at
    // once.
    if (isViewLoaded()) turnTo(std::move(page), page_ ? 1 : 0, animated);
    else page_ = std::move(page);
}

bool PageViewController::setCurrentIndex(std::size_t index, bool animated) {
    // With a data source pages_ is empty, so this call always returns false.
    if (index >= pages_.size()) return false;
    if (index == current_) return true;
    // A jump over several pages still slides by one width, in the direction of the target.
    const int step = index > current_ ? 1 : -1;
    current_ = index;
    if (isViewLoaded()) turnTo(pages_[index], step, animated);
    else page_ = pages_[index];
    return true;
}

std::shared_ptr<ViewController> PageViewController::neighbour(int step) {
    if (!page_) return nullptr;
    if (!pages_.empty()) {
        // This check keeps the unsigned index from wrapping below 0.
        if (step < 0 && current_ == 0) return nullptr;
        const std::size_t i = step < 0 ? current_ - 1 : current_ + 1;
        return i < pages_.size() ? pages_[i] : nullptr;
    }
    // Without a list, the data source is asked for the page next to the one in view, and any page
    // it returns is linked to this controller.
    const auto& ask = step < 0 ? dataSource.before : dataSource.after;
    auto p = ask ? ask(*this, *page_) : nullptr;
    if (p) p->parent_ = weak_from_this();
    return p;
}

bool PageViewController::turnPage(int step) {
    auto target = neighbour(step);
    if (!target) return false;
    userTurn(std::move(target), step, 0);
    return true;
}

void PageViewController::userTurn(std::shared_ptr<ViewController> target, int step, double fromOffset) {
    // current_ moves by one for either kind of source. onPageChanged runs after turnTo, so it
    // already sees the new page_ and current_.
    current_ = step > 0 ? current_ + 1 : current_ - 1;
    turnTo(std::move(target), step, true, fromOffset);
    if (onPageChanged) onPageChanged(*this, current_);
}

bool PageViewController::scrollWheel(double dx, double dy) {
    if (!page_) return false;
    // A wheel down or a scroll to the right reads on.
    if (const int step = wheelPaging_.move(std::fabs(dx) > std::fabs(dy) ? dx : dy)) turnPage(step);
    return true;
}

bool PageViewController::keyPressed(Key key) {
    if (!page_) return false;
    // Every key other than PageDown is taken as a turn back.
    turnPage(key == Key::PageDown ? 1 : -1);
    return true;
}

void PageViewController::turnTo(std::shared_ptr<ViewController> coming, int step, bool animated, double fromOffset) {
    // The leaving page's will-disappear comes first. The coming page is then loaded and framed
    // before its will-appear, and both did-callbacks follow right after the slide starts, not when
    // it ends.
    auto leaving = std::exchange(page_, coming);
    const bool onScreen = isVisible();
    const Rect b = view()->bounds();
    if (onScreen && leaving) leaving->beginAppearance(false, animated);
    // The coming page loads and takes its size before its appearance starts.
    if (coming) {
        const auto& v = coming->view();
        // The page view goes below the page control, so the dots stay on top.
        view()->insertSubviewBelow(v, *pageControl_);
        v->setFrame(b);
    }
    if (onScreen && coming) coming->beginAppearance(true, animated);
    // A page turned to itself keeps its view.
    if (leaving && leaving != coming) {
        const auto out = leaving->view();
        // Without a main run loop, without animation, or with a step of 0, the old view leaves at
        // once.
        if (animated && step != 0 && core::RunLoop::main()) {
            // The pages move together from where the finger left them; the old one goes when
            // the slide ends (unless it is in view again by then).
            const double w = b.width();
            // For a forward turn after a pan of dx = -100 on a 400-wide view, the coming page
            // starts at x = 300 and the leaving page at -100. They end at 0 and -400.
            if (coming) coming->view()->setFrame(b.offsetBy(fromOffset + step * w, 0));
            out->setFrame(b.offsetBy(fromOffset, 0));
            // The view, not its controller, is followed: a page made on demand is gone by then.
            std::weak_ptr<View> weakOut = out;
            std::weak_ptr<ViewController> weakSelf = weak_from_this();
            animate(0.3, [&] {
                if (coming) coming->view()->setFrame(b);
                out->setFrame(b.offsetBy(-step * w, 0));
            }, [weakOut, weakSelf](bool) {
                auto self = std::dynamic_pointer_cast<PageViewController>(weakSelf.lock());
                auto v = weakOut.lock();
                // The old view is removed only if it is not the view of the page now shown, so
                // turning back before the slide ends keeps it.
                if (v && (!self || !self->page_ || self->page_->view() != v)) v->removeFromSuperview();
            });
        } else {
            out->removeFromSuperview();
        }
    }
    // Pages from a data source are unlinked when they leave. Pages from a fixed list stay linked
    // while they are in the list.
    if (leaving && pages_.empty() && leaving != coming) leaving->parent_.reset();
    updatePageControl();
    if (!onScreen) return;
    if (leaving) leaving->endAppearance(false, animated);
    if (coming) coming->endAppearance(true, animated);
}

void PageViewController::updatePageControl() {
    // With no presentationCount, or a count of 0 or less, the dots are hidden.
    const int count = dataSource.presentationCount ? dataSource.presentationCount(*this) : 0;
    pageControl_->setHidden(count <= 0);
    pageControl_->numberOfPages = count;
    pageControl_->currentPage = static_cast<int>(current_);
    if (!isViewLoaded()) return;
    const Rect b = view()->bounds();
    // The control is pinned to the bottom edge: in a 400x800 view its frame is (0, 763, 400, 37).
    pageControl_->setFrame({0, b.height() - PageControl::kHeight, b.width(), PageControl::kHeight});
    view()->bringSubviewToFront(*pageControl_);
}

void PageViewController::handlePan(PanGestureRecognizer& pan) {
    if (!page_) return;
    const Rect b = view()->bounds();
    const double dx = pan.translationInView(view().get()).x;
    const auto& v = page_->view();
    if (pan.state() == GestureState::Began) wheelPaging_.reset();
    if (pan.state() == GestureState::Began || pan.state() == GestureState::Changed) {
        v->setFrame(b.offsetBy(dx, 0));  // the page follows the finger
        return;
    }
    // A drag to the left (dx < 0) means forward.
    const int step = dx < 0 ? 1 : -1;
    // Only an Ended pan of at least a quarter of the width turns the page, which is 100 on a
    // 400-wide view. A cancelled or shorter drag, or one at an end with no neighbour, springs
    // back.
    auto target = pan.state() == GestureState::Ended && std::fabs(dx) >= b.width() / 4 ? neighbour(step) : nullptr;
    if (!target) {
        animate(0.2, [&] { v->setFrame(b); });  // springs back
        return;
    }
    // The slide continues from dx, so the pages do not jump from where the finger left them.
    userTurn(std::move(target), step, dx);
}

// The page in view follows the controller's own appearance, one callback for each.
void PageViewController::viewWillAppear(bool animated) {
    if (page_) page_->beginAppearance(true, animated);
}
void PageViewController::viewDidAppear(bool animated) {
    if (page_) page_->endAppearance(true, animated);
}
void PageViewController::viewWillDisappear(bool animated) {
    if (page_) page_->beginAppearance(false, animated);
}
void PageViewController::viewDidDisappear(bool animated) {
    if (page_) page_->endAppearance(false, animated);
}

}  // namespace ui
