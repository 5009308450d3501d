#include "platform/ui/page_view_controller.h"

#include <cmath>

#include "platform/ui/animator.h"
#include "platform/ui/gesture.h"

namespace ui {

void PageViewController::loadView() {
    auto v = std::make_shared<View>(Rect{{0, 0}, defaultViewSize()});
    v->setBackgroundColor(Color::black());
    v->setClipsToBounds(true);
    std::weak_ptr<ViewController> weak = weak_from_this();
    auto pan = std::make_shared<PanGestureRecognizer>([weak](GestureRecognizer& r) {
        if (auto self = std::dynamic_pointer_cast<PageViewController>(weak.lock()))
            self->handlePan(static_cast<PanGestureRecognizer&>(r));
    });
    pan->shouldBegin = [](PanGestureRecognizer&, Point t) { return std::fabs(t.x) > std::fabs(t.y); };
    v->addGestureRecognizer(pan);
    setView(v);
    showCurrent(nullptr, false);
}

std::shared_ptr<ViewController> PageViewController::currentPage() const {
    return current_ < pages_.size() ? pages_[current_] : nullptr;
}

void PageViewController::setPages(std::vector<std::shared_ptr<ViewController>> pages, std::size_t current) {
    auto leaving = currentPage();
    if (leaving && isViewLoaded()) leaving->view()->removeFromSuperview();
    for (auto& p : pages_) p->parent_.reset();
    pages_ = std::move(pages);
    for (auto& p : pages_) p->parent_ = weak_from_this();
    current_ = current < pages_.size() ? current : 0;
    if (isViewLoaded()) showCurrent(nullptr, false);
}

bool PageViewController::setCurrentIndex(std::size_t index, bool animated) {
    if (index >= pages_.size()) return false;
    if (index == current_) return true;
    auto leaving = currentPage();
    current_ = index;
    if (isViewLoaded()) showCurrent(leaving, animated);
    return true;
}

void PageViewController::showCurrent(const std::shared_ptr<ViewController>& leaving, bool animated) {
    auto coming = currentPage();
    const bool onScreen = isVisible();
    if (onScreen && leaving) leaving->beginAppearance(false, animated);
    if (onScreen && coming) coming->beginAppearance(true, animated);
    if (leaving) leaving->view()->removeFromSuperview();
    if (coming) {
        const auto& v = coming->view();
        v->setFrame(view()->bounds());
        view()->addSubview(v);
    }
    if (!onScreen) return;
    if (leaving) leaving->endAppearance(false, animated);
    if (coming) coming->endAppearance(true, animated);
}

void PageViewController::handlePan(PanGestureRecognizer& pan) {
    auto page = currentPage();
    if (!page) return;
    const double w = view()->bounds().width();
    const double dx = pan.translationInView(view().get()).x;
    const auto& v = page->view();
    if (pan.state() == GestureState::Began || pan.state() == GestureState::Changed) {
        v->setFrame(view()->bounds().offsetBy(dx, 0));  // the page follows the finger
        return;
    }
    v->setFrame(view()->bounds());
    if (pan.state() != GestureState::Ended || std::fabs(dx) < w / 4) return;
    const std::size_t target = dx < 0 ? current_ + 1 : (current_ == 0 ? pages_.size() : current_ - 1);
    if (setCurrentIndex(target, true) && onPageChanged) onPageChanged(*this, current_);
}

void PageViewController::viewWillAppear(bool animated) {
    if (auto p = currentPage()) p->beginAppearance(true, animated);
}
void PageViewController::viewDidAppear(bool animated) {
    if (auto p = currentPage()) p->endAppearance(true, animated);
}
void PageViewController::viewWillDisappear(bool animated) {
    if (auto p = currentPage()) p->beginAppearance(false, animated);
}
void PageViewController::viewDidDisappear(bool animated) {
    if (auto p = currentPage()) p->endAppearance(false, animated);
}

}  // namespace ui
