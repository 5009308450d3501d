/*
 * Keeps a stack of child view controllers and shows the top one below a bar holding a title, a
 * back button and the top controller's left and right items. push and pop change the stack and set
 * or clear each child's parent_. Once the view is loaded they go through show, which runs the
 * appearance callbacks, inserts the coming view, updates the bar and slides the two views. Each
 * transition stores its end in transitionEnd_, and finishTransition runs it after 0.3 s or at
 * once. A new transition finishes the previous one first, so its end callbacks always run before
 * the next one starts.
 */
#include "platform/ui/navigation_controller.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/ui/animator.h"
#include "platform/ui/window.h"

namespace ui {

NavigationController::NavigationController(std::shared_ptr<ViewController> root) {
    if (root) {
        // weak_from_this is still empty during construction, so parents are assigned in loadView.
        root->parent_.reset();
        stack_.push_back(std::move(root));
    }
}

void NavigationController::loadView() {
    auto v = std::make_shared<View>(Rect{{0, 0}, defaultViewSize()});
    v->setBackgroundColor(Color::whiteColor());
    bar_ = std::make_shared<View>();
    bar_->setBackgroundColor(Color::white(0.97));
    bar_->setIdentifier("navigationBar");
    titleLabel_ = std::make_shared<Label>();
    titleLabel_->setFont(Font::bold(17));
    titleLabel_->setTextAlignment(TextAlignment::Center);
    titleLabel_->setIdentifier("navigationTitle");
    backButton_ = std::make_shared<Button>();
    backButton_->setTitleColor(Color::systemBlue());
    backButton_->titleLabel().setFont(Font::system(17));
    backButton_->setIdentifier("navigationBack");
    // A weak capture keeps the button's action from holding the controller alive through its own
    // view.
    std::weak_ptr<ViewController> weak = weak_from_this();
    backButton_->addAction(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto self = std::dynamic_pointer_cast<NavigationController>(weak.lock())) self->pop(true);
    });
    // A hairline under the bar parts it from the content.
    barLine_ = std::make_shared<View>();
    barLine_->setBackgroundColor(Color::white(0.75));
    bar_->addSubview(barLine_);
    bar_->addSubview(titleLabel_);
    bar_->addSubview(backButton_);
    v->addSubview(bar_);
    setView(v);
    // Every stacked child gets its parent here, including children pushed before the view loaded.
    for (auto& vc : stack_) vc->parent_ = weak_from_this();
    if (auto top = topViewController()) {
        top->view()->setFrame(contentFrame());
        // Index 0 puts the content below the bar, which was added earlier.
        v->insertSubview(top->view(), 0);
    }
    updateBar();
}

Rect NavigationController::contentFrame() const {
    const Rect b = view_ ? view_->bounds() : Rect{};
    // With the bar visible, content starts below the top inset plus the bar height; with the bar
    // hidden, it fills the whole view.
    const double top = barHidden_ ? 0 : barTopInset() + kBarHeight;
    return {0, top, b.width(), std::max(0.0, b.height() - top)};
}

double NavigationController::barTopInset() const {
    // Before the view is in a window the main window's measures are used; with neither window the
    // inset is 0.
    const Window* w = window() ? window() : Window::main();
    if (!w) return 0;
    // With the status bar hidden only the safe area counts; otherwise the larger of the two is
    // used.
    return prefersStatusBarHidden() ? w->safeAreaTop() : std::max(w->statusBarHeight(), w->safeAreaTop());
}

void NavigationController::setNavigationBarHidden(bool hidden) {
    barHidden_ = hidden;
    updateBar();
}

std::shared_ptr<ViewController> NavigationController::topViewController() const {
    return stack_.empty() ? nullptr : stack_.back();
}

void NavigationController::updateBar() {
    if (!view_) return;
    const double w = view_->bounds().width();
    bar_->setHidden(barHidden_);
    const double y = barTopInset();
    bar_->setFrame({0, 0, w, y + kBarHeight});
    barLine_->setFrame({0, y + kBarHeight - 0.5, w, 0.5});
    titleLabel_->setFrame({80, y, std::max(0.0, w - 160), kBarHeight});
    auto top = topViewController();
    titleLabel_->setText(top ? top->title : "");
    // The back button shows when a controller lies beneath and the top does not hide it. Its title
    // is that controller's title, or "Back" when the title is empty.
    const bool back = stack_.size() > 1 && !(top && top->navigationItem.hidesBackButton);
    backButton_->setHidden(!back);
    if (back) {
        const std::string& prev = stack_[stack_.size() - 2]->title;
        backButton_->setTitle("\u2039 " + (prev.empty() ? std::string("Back") : prev));
    }
    backButton_->setFrame({4, y, 90, kBarHeight});
    // Items of the controller in front replace those of the one before.
    for (auto& sub : std::vector(bar_->subviews()))
        if (sub != titleLabel_ && sub != backButton_ && sub != barLine_) sub->removeFromSuperview();
    if (top && top->navigationItem.leftView) {
        auto& l = top->navigationItem.leftView;
        const Size s = l->bounds().size;
        // Items keep their own size and are centred vertically in the bar.
        l->setFrame({8, y + (kBarHeight - s.height) / 2, s.width, s.height});
        bar_->addSubview(l);
    }
    if (top && top->navigationItem.rightView) {
        auto& r = top->navigationItem.rightView;
        const Size s = r->bounds().size;
        r->setFrame({w - 8 - s.width, y + (kBarHeight - s.height) / 2, s.width, s.height});
        bar_->addSubview(r);
    }
    // Only a loaded top view is resized, so updating the bar never forces a child to load.
    if (top && top->isViewLoaded()) top->view()->setFrame(contentFrame());
}

void NavigationController::finishTransition() {
    transition_.cancel();
    // std::exchange clears transitionEnd_ before calling it, so a nested or repeated
    // finishTransition does nothing further. The cancel drops a pending timer.
    if (auto end = std::exchange(transitionEnd_, nullptr)) end();
}

void NavigationController::show(const std::shared_ptr<ViewController>& coming,
                                const std::shared_ptr<ViewController>& leaving, bool animated, bool forward) {
    finishTransition();
    // Appearance callbacks run only while this controller is visible.
    const bool onScreen = isVisible();
    if (onScreen && leaving) leaving->beginAppearance(false, animated);
    // The coming screen loads and takes its size before its appearance starts. It loads first:
    // whether it shows the status bar, and so where the content starts, is known only then.
    if (coming) coming->loadViewIfNeeded();
    const Rect content = contentFrame();
    if (coming) coming->view()->setFrame(content);
    if (onScreen && coming) coming->beginAppearance(true, animated);
    if (coming) {
        // Going back, the coming view goes under the leaving one so the leaving screen slides off
        // above it; otherwise it goes on top of the content, just under the bar.
        if (!forward && leaving && leaving->view()->superview() == view_)
            view_->insertSubviewBelow(coming->view(), *leaving->view());
        else
            view_->insertSubviewBelow(coming->view(), *bar_);
    }
    updateBar();
    core::RunLoop* loop = core::RunLoop::main();
    const bool slide = onScreen && animated && loop && coming && leaving;
    if (slide) {
        // The screen below moves a third of the way, as if it lay under the one on top.
        const double w = content.width();
        const auto& in = coming->view();
        const auto& out = leaving->view();
        // With a width of 300, a forward slide starts the coming view at x 300 and moves the
        // leaving one to -100. A back slide starts the coming view at -100 and moves the leaving
        // one to 300.
        in->setFrame(content.offsetBy(forward ? w : -w / 3, 0));
        animate(0.3, [&] {
            in->setFrame(content);
            out->setFrame(content.offsetBy(forward ? -w / 3 : w, 0));
        });
    } else if (leaving) {
        // Without a slide the leaving view is removed at once.
        leaving->view()->removeFromSuperview();
    }
    // Off screen no appearance ends are owed, so nothing is deferred.
    if (!onScreen) return;
    std::weak_ptr<ViewController> weak = weak_from_this();
    transitionEnd_ = [weak, leaving, coming, animated] {
        auto self = std::dynamic_pointer_cast<NavigationController>(weak.lock());
        // The leaving view is removed unless its controller has become the top again in the
        // meantime.
        if (leaving && (!self || self->topViewController() != leaving)) leaving->view()->removeFromSuperview();
        if (leaving) leaving->endAppearance(false, animated);
        if (coming) coming->endAppearance(true, animated);
    };
    // An animated transition ends when the 0.3 s slide is over; otherwise it ends before show
    // returns.
    if (loop && animated) transition_ = loop->postAfter(0.3, [this] { finishTransition(); });
    else finishTransition();
}

void NavigationController::push(std::shared_ptr<ViewController> vc, bool animated) {
    // Null controllers, controllers that already have a parent and controllers already on the
    // stack are refused.
    if (!vc || vc->parent_.lock() || std::find(stack_.begin(), stack_.end(), vc) != stack_.end()) return;
    auto leaving = topViewController();
    stack_.push_back(vc);
    vc->parent_ = weak_from_this();
    // Before the view loads only the stack changes; loadView then shows the top.
    if (!view_) return;
    show(vc, leaving, animated, true);
}

std::shared_ptr<ViewController> NavigationController::pop(bool animated) {
    if (stack_.size() < 2) return nullptr;
    auto leaving = stack_.back();
    stack_.pop_back();
    if (view_) show(stack_.back(), leaving, animated, false);
    leaving->parent_.reset();
    return leaving;
}

void NavigationController::popToRoot(bool animated) {
    if (stack_.size() < 2) return;
    auto leaving = stack_.back();
    // Controllers between the root and the top lose their parent without any appearance calls;
    // only the top gets those, through show.
    for (std::size_t i = 1; i + 1 < stack_.size(); ++i) stack_[i]->parent_.reset();
    stack_.resize(1);
    if (view_) show(stack_.front(), leaving, animated, false);
    leaving->parent_.reset();
}

StatusBarStyle NavigationController::preferredStatusBarStyle() const {
    auto top = topViewController();
    return top ? top->preferredStatusBarStyle() : ViewController::preferredStatusBarStyle();
}

bool NavigationController::prefersStatusBarHidden() const {
    auto top = topViewController();
    return top ? top->prefersStatusBarHidden() : ViewController::prefersStatusBarHidden();
}

void NavigationController::viewWillAppear(bool animated) {
    // The container's own appearance is forwarded to its top child only.
    if (auto top = topViewController()) top->beginAppearance(true, animated);
}
void NavigationController::viewDidAppear(bool animated) {
    if (auto top = topViewController()) top->endAppearance(true, animated);
}
void NavigationController::viewWillDisappear(bool animated) {
    if (auto top = topViewController()) top->beginAppearance(false, animated);
}
void NavigationController::viewDidDisappear(bool animated) {
    if (auto top = topViewController()) top->endAppearance(false, animated);
}

}  // namespace ui

namespace ui {

std::shared_ptr<Button> makeBarButton(const std::string& title, Control::Handler action) {
    const Font font = Font::system(17);
    // The button is the measured title width rounded up plus 16 points, and as tall as the bar.
    const double w = std::ceil(measureText(title, TextStyle{font, Color::systemBlue(), TextAlignment::Left, 1}, 0).width);
    auto b = std::make_shared<Button>(Rect{0, 0, w + 16, NavigationController::kBarHeight});
    b->setTitle(title);
    b->setTitleColor(Color::systemBlue());
    b->titleLabel().setFont(font);
    b->addAction(ControlEvent::TouchUpInside, std::move(action));
    return b;
}

}  // namespace ui
