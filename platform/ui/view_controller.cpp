#include "platform/ui/view_controller.h"

#include <cmath>

#include "platform/ui/alert.h"
#include "platform/ui/animator.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"

namespace ui {

namespace {

constexpr double kTransitionSeconds = 0.3;

// Runs `task` after `seconds` on the main loop (at once when there is none).
core::DelayedTask later(double seconds, core::Task task) {
    if (core::RunLoop* loop = core::RunLoop::main()) return loop->postAfter(seconds, std::move(task));
    task();
    return {};
}

// Where a view's centre is when the view stands just below itself, "below" as it is drawn (turned
// with it): a covering screen slides in from there and out to there.
Point belowItself(const View& v) {
    const double h = v.bounds().height();
    return {v.center().x - h * std::sin(v.rotation()), v.center().y + h * std::cos(v.rotation())};
}

}  // namespace

ViewController::ViewController() = default;
ViewController::~ViewController() = default;

const std::shared_ptr<View>& ViewController::view() {
    if (!view_) {
        loadView();
        if (!view_) view_ = std::make_shared<View>(Rect{{0, 0}, defaultViewSize()});
        viewDidLoad();
    }
    return view_;
}

void ViewController::loadView() {
    view_ = std::make_shared<View>(Rect{{0, 0}, defaultViewSize()});
    view_->setBackgroundColor(Color::whiteColor());
}

Size ViewController::defaultViewSize() {
    if (Window* w = Window::main()) return w->screenSize();
    return {320, 480};
}

Window* ViewController::window() const {
    if (view_)
        if (Window* w = view_->window()) return w;
    if (auto p = parent_.lock()) return p->window();
    // A covered controller is off the window; its chain's root still tells which window it is in.
    const ViewController* root = this;
    while (auto up = root->presenting_.lock()) root = up.get();
    Window* main = Window::main();
    if (main && main->rootViewController().get() == root) return main;
    return nullptr;
}

NavigationController* ViewController::navigationController() const {
    for (auto p = parent_.lock(); p; p = p->parent_.lock())
        if (auto* nav = dynamic_cast<NavigationController*>(p.get())) return nav;
    return nullptr;
}

bool ViewController::presentAlert(Alert&& alert) {
    Window* w = window();
    if (!w) return false;
    // A screen drawn turned has its alerts turned with it.
    if (view_ && view_->window()) alert.rotation = view_->rotation();
    w->alerts().show(std::move(alert));
    return true;
}

void ViewController::beginAppearance(bool appearing, bool animated) {
    if (appearing) {
        loadViewIfNeeded();
        viewWillAppear(animated);
    } else {
        viewWillDisappear(animated);
    }
}

void ViewController::endAppearance(bool appearing, bool animated) {
    visible_ = appearing;
    if (appearing) viewDidAppear(animated);
    else viewDidDisappear(animated);
}

bool ViewController::present(const std::shared_ptr<ViewController>& vc, bool animated, std::function<void()> completion) {
    // A child in a container presents through the container that stands in the window.
    if (auto p = parent_.lock()) return p->present(vc, animated, std::move(completion));
    if (!vc || vc.get() == this || presented_ || inTransition_ || vc->presenting_.lock() || vc->parent_.lock())
        return false;
    Window* w = window();
    presented_ = vc;
    vc->presenting_ = weak_from_this();
    inTransition_ = vc->inTransition_ = true;

    const auto& v = vc->view();
    beginAppearance(false, animated);
    vc->beginAppearance(true, animated);
    if (w) {
        // What a screen drawn turned presents stands turned with it.
        v->setTurnedFrame(w->screenBounds(), view_ ? view_->rotation() : 0);
        w->insertControllerView(v, nullptr);
    }
    if (animated) {
        const Point home = v->center();
        if (vc->modalTransition == ModalTransition::CrossDissolve) {
            v->setAlpha(0);
            animate(kTransitionSeconds, [&] { v->setAlpha(1); });
        } else {
            v->setCenter(belowItself(*v));
            animate(kTransitionSeconds, [&] { v->setCenter(home); });
        }
    }
    // The task is held by this controller: a weak reference keeps it from holding its holder.
    std::weak_ptr<ViewController> weak = weak_from_this();
    transitionTask_ = later(animated ? kTransitionSeconds : 0, [weak, vc, animated, completion = std::move(completion)] {
        if (auto self = weak.lock()) self->finishPresentation(vc, animated, completion);
    });
    return true;
}

void ViewController::finishPresentation(const std::shared_ptr<ViewController>& vc, bool animated,
                                        std::function<void()> completion) {
    inTransition_ = vc->inTransition_ = false;
    if (view_) view_->removeFromSuperview();
    endAppearance(false, animated);
    vc->endAppearance(true, animated);
    if (completion) completion();
}

void ViewController::dismiss(bool animated, std::function<void()> completion) {
    if (auto p = parent_.lock(); p && !presented_) return p->dismiss(animated, std::move(completion));
    // Without anything presented, the receiver is the presented one: its presenter dismisses it.
    if (!presented_) {
        if (auto presenter = presenting_.lock()) presenter->dismiss(animated, std::move(completion));
        return;
    }
    if (inTransition_) return;
    auto vc = presented_;
    vc->removePresentedChain();
    inTransition_ = vc->inTransition_ = true;
    Window* w = window();
    vc->beginAppearance(false, animated);
    beginAppearance(true, animated);
    if (w && view_) {
        view_->setTurnedFrame(w->screenBounds(), view_->rotation());
        w->insertControllerView(view_, vc->view().get());
    }
    if (animated) {
        const auto& v = vc->view();
        if (vc->modalTransition == ModalTransition::CrossDissolve) {
            animate(kTransitionSeconds, [&] { v->setAlpha(0); });
        } else {
            const Point away = belowItself(*v);
            animate(kTransitionSeconds, [&] { v->setCenter(away); });
        }
    }
    std::weak_ptr<ViewController> weak = weak_from_this();
    transitionTask_ = later(animated ? kTransitionSeconds : 0, [weak, vc, animated, completion = std::move(completion)] {
        if (auto self = weak.lock()) self->finishDismissal(vc, animated, completion);
    });
}

void ViewController::removePresentedChain() {
    auto above = presented_;
    if (!above) return;
    above->removePresentedChain();
    transitionTask_.cancel();
    inTransition_ = above->inTransition_ = false;
    above->beginAppearance(false, false);
    above->view()->removeFromSuperview();
    presented_.reset();
    above->presenting_.reset();
    above->endAppearance(false, false);
}

void ViewController::finishDismissal(const std::shared_ptr<ViewController>& vc, bool animated,
                                     std::function<void()> completion) {
    inTransition_ = vc->inTransition_ = false;
    const auto& v = vc->view();
    v->removeFromSuperview();
    v->setAlpha(1);
    presented_.reset();
    vc->presenting_.reset();
    vc->endAppearance(false, animated);
    endAppearance(true, animated);
    if (completion) completion();
}

}  // namespace ui
