#include "platform/ui/navigation_controller.h"

namespace ui {

NavigationController::NavigationController(std::shared_ptr<ViewController> root) {
    if (root) {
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
    std::weak_ptr<ViewController> weak = weak_from_this();
    backButton_->addAction(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto self = std::dynamic_pointer_cast<NavigationController>(weak.lock())) self->pop(true);
    });
    bar_->addSubview(titleLabel_);
    bar_->addSubview(backButton_);
    v->addSubview(bar_);
    setView(v);
    for (auto& vc : stack_) vc->parent_ = weak_from_this();
    if (auto top = topViewController()) {
        top->view()->setFrame(contentFrame());
        v->insertSubview(top->view(), 0);
    }
    updateBar();
}

Rect NavigationController::contentFrame() const {
    const Rect b = view_ ? view_->bounds() : Rect{};
    const double top = barHidden_ ? 0 : barTopInset_ + kBarHeight;
    return {0, top, b.width(), std::max(0.0, b.height() - top)};
}

void NavigationController::setBarTopInset(double inset) {
    barTopInset_ = inset;
    updateBar();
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
    bar_->setFrame({0, 0, w, barTopInset_ + kBarHeight});
    const double y = barTopInset_;
    titleLabel_->setFrame({80, y, std::max(0.0, w - 160), kBarHeight});
    auto top = topViewController();
    titleLabel_->setText(top ? top->title : "");
    const bool back = stack_.size() > 1 && !(top && top->navigationItem.hidesBackButton);
    backButton_->setHidden(!back);
    if (back) {
        const std::string& prev = stack_[stack_.size() - 2]->title;
        backButton_->setTitle("\u2039 " + (prev.empty() ? std::string("Back") : prev));
    }
    backButton_->setFrame({4, y, 90, kBarHeight});
    // Items of the controller in front replace those of the one before.
    for (auto& sub : std::vector(bar_->subviews()))
        if (sub != titleLabel_ && sub != backButton_) sub->removeFromSuperview();
    if (top && top->navigationItem.leftView) {
        auto& l = top->navigationItem.leftView;
        const Size s = l->bounds().size;
        l->setFrame({8, y + (kBarHeight - s.height) / 2, s.width, s.height});
        bar_->addSubview(l);
    }
    if (top && top->navigationItem.rightView) {
        auto& r = top->navigationItem.rightView;
        const Size s = r->bounds().size;
        r->setFrame({w - 8 - s.width, y + (kBarHeight - s.height) / 2, s.width, s.height});
        bar_->addSubview(r);
    }
    if (top && top->isViewLoaded()) top->view()->setFrame(contentFrame());
}

void NavigationController::show(const std::shared_ptr<ViewController>& coming,
                                const std::shared_ptr<ViewController>& leaving, bool animated) {
    const bool onScreen = isVisible();
    if (onScreen && leaving) leaving->beginAppearance(false, animated);
    if (onScreen && coming) coming->beginAppearance(true, animated);
    if (coming) {
        coming->view()->setFrame(contentFrame());
        view_->insertSubviewBelow(coming->view(), *bar_);
    }
    if (leaving) leaving->view()->removeFromSuperview();
    updateBar();
    if (!onScreen) return;
    auto finish = [leaving, coming, animated] {
        if (leaving) leaving->endAppearance(false, animated);
        if (coming) coming->endAppearance(true, animated);
    };
    core::RunLoop* loop = core::RunLoop::main();
    if (loop && animated) transition_ = loop->postAfter(0.3, finish);
    else finish();
}

void NavigationController::push(std::shared_ptr<ViewController> vc, bool animated) {
    if (!vc || vc->parent_.lock() || std::find(stack_.begin(), stack_.end(), vc) != stack_.end()) return;
    auto leaving = topViewController();
    stack_.push_back(vc);
    vc->parent_ = weak_from_this();
    if (!view_) return;
    show(vc, leaving, animated);
}

std::shared_ptr<ViewController> NavigationController::pop(bool animated) {
    if (stack_.size() < 2) return nullptr;
    auto leaving = stack_.back();
    stack_.pop_back();
    if (view_) show(stack_.back(), leaving, animated);
    leaving->parent_.reset();
    return leaving;
}

void NavigationController::popToRoot(bool animated) {
    if (stack_.size() < 2) return;
    auto leaving = stack_.back();
    for (std::size_t i = 1; i + 1 < stack_.size(); ++i) stack_[i]->parent_.reset();
    stack_.resize(1);
    if (view_) show(stack_.front(), leaving, animated);
    leaving->parent_.reset();
}

void NavigationController::viewWillAppear(bool animated) {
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
