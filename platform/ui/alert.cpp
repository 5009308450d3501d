/*
 * Shows queued alerts one at a time in a host view. AlertPresenter keeps a queue of numbered
 * alerts and at most one in front, with its AlertView; show appends and, when nothing is in front,
 * showNext builds the view over the host's bounds. The view lays out the box and calls press on
 * its presenter when a button is tapped. Before a view is removed its presenter pointer is
 * cleared, so a removed view never calls back into a presenter. Ids start at 1; 0 in currentId_
 * means nothing in front.
 */
#include "platform/ui/alert.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/ui/button.h"
#include "platform/ui/label.h"

namespace ui {

namespace {

// A box of `size` next to the anchor, centred on it and kept on the screen: below it where it
// fits, otherwise above it.
Rect anchoredFrame(Rect screen, Rect anchor, Size size) {
    constexpr double kGap = 8, kMargin = 8;
    // For screen 320x480, anchor {100,400,40,30} and size 270x150: maxX is 42, x clamps -15 to 8;
    // 588 exceeds 472, so y is max(8, 242), above the anchor.
    const double maxX = std::max(kMargin, screen.width() - kMargin - size.width);
    const double x = std::clamp(anchor.midX() - size.width / 2, kMargin, maxX);
    const bool below = anchor.maxY() + kGap + size.height <= screen.height() - kMargin;
    const double y = below ? anchor.maxY() + kGap : std::max(kMargin, anchor.minY() - kGap - size.height);
    return {x, y, size.width, size.height};
}

}  // namespace

// The box of the alert in front over a dimmed screen; it takes every touch.
class AlertView : public View {
public:
    AlertView(Rect window, const Alert& alert, AlertPresenter* presenter) : View(window), presenter_(presenter) {
        setTurnedFrame(window, alert.rotation);
        // Bounds are read after turning, so layout uses the turned size.
        const Rect screen = bounds();
        setBackgroundColor(Color::white(0, 0.4));
        setIdentifier("alert");
        constexpr double kWidth = 270, kPad = 16, kButtonH = 44;
        auto box = std::make_shared<View>();
        box->setBackgroundColor(Color::white(0.97));
        box->setCornerRadius(13);
        box->setClipsToBounds(true);
        box->setIdentifier("alertBox");

        double y = kPad + 4;
        auto addText = [&](const std::string& text, Font font, const std::string& id) {
            if (text.empty()) return;
            auto l = std::make_shared<Label>();
            l->setText(text);
            l->setFont(font);
            l->setNumberOfLines(0);
            l->setTextAlignment(TextAlignment::Center);
            l->setIdentifier(id);
            const Size s = l->sizeThatFits({kWidth - 2 * kPad, 0});
            l->setFrame({kPad, y, kWidth - 2 * kPad, std::ceil(s.height)});
            // Each label advances y by its fitted height plus 4; empty text adds nothing.
            y += std::ceil(s.height) + 4;
            box->addSubview(l);
        };
        addText(alert.title, Font::bold(17), "alertTitle");
        addText(alert.message, Font::system(13), "alertMessage");
        // Without a title or message the buttons start at the top of the box.
        y = alert.title.empty() && alert.message.empty() ? 0 : y + kPad - 4;

        const std::size_t n = alert.actions.size();
        // Only exactly two actions sit side by side, each half the width; any other count stacks
        // full-width rows.
        const bool sideBySide = n == 2;
        for (std::size_t i = 0; i < n; ++i) {
            const auto& a = alert.actions[i];
            Rect f = sideBySide ? Rect{kWidth / 2 * static_cast<double>(i), y, kWidth / 2, kButtonH}
                                : Rect{0, y + kButtonH * static_cast<double>(i), kWidth, kButtonH};
            auto b = std::make_shared<Button>(f);
            b->setTitle(a.title);
            b->titleLabel().setFont(a.style == AlertActionStyle::Cancel ? Font::bold(17) : Font::system(17));
            b->setTitleColor(a.style == AlertActionStyle::Destructive ? Color::rgb(1, 0.23, 0.19) : Color::systemBlue());
            b->setBorderWidth(0.5);
            b->setBorderColor(Color::white(0.8));
            b->setIdentifier("alertAction" + std::to_string(i));
            b->addAction(ControlEvent::TouchUpInside, [this, i](Control&) {
                if (presenter_) presenter_->press(i);
            });
            box->addSubview(b);
        }
        // With stacked buttons the box height is y plus one row per action: three actions add 132.
        const double h = y + (sideBySide ? kButtonH : kButtonH * static_cast<double>(n));
        box->setFrame(alert.anchor ? anchoredFrame(screen, *alert.anchor, {kWidth, h})
                                   : Rect{(screen.width() - kWidth) / 2, (screen.height() - h) / 2, kWidth, h});
        addSubview(box);
    }
    std::string className() const override { return "Alert"; }
    void detachPresenter() { presenter_ = nullptr; }

private:
    AlertPresenter* presenter_;
};

// Detaching keeps a view still held elsewhere from calling a destroyed presenter.
AlertPresenter::~AlertPresenter() {
    if (view_) {
        view_->detachPresenter();
        view_->removeFromSuperview();
    }
}

AlertPresenter::AlertId AlertPresenter::show(Alert alert) {
    // Ids come from a pre-increment, so the first is 1 and 0 never names an alert.
    const AlertId id = ++lastId_;
    queue_.emplace_back(id, std::move(alert));
    if (!current_) showNext();
    return id;
}

bool AlertPresenter::withdraw(AlertId id) {
    // Withdrawing the front alert brings the next waiting one forward; a waiting one is just
    // erased.
    if (current_ && currentId_ == id) {
        removeFront();
        showNext();
        return true;
    }
    const auto it = std::find_if(queue_.begin(), queue_.end(), [id](const auto& waiting) { return waiting.first == id; });
    if (it == queue_.end()) return false;
    queue_.erase(it);
    return true;
}

void AlertPresenter::showNext() {
    if (current_ || queue_.empty()) return;
    currentId_ = queue_.front().first;
    current_ = std::make_unique<Alert>(std::move(queue_.front().second));
    queue_.pop_front();
    view_ = std::make_shared<AlertView>(host_.bounds(), *current_, this);
    // The ceiling is used only while it is the host's direct child; otherwise the alert goes on
    // top.
    if (ceiling_ && ceiling_->superview().get() == &host_) host_.insertSubviewBelow(view_, *ceiling_);
    else host_.addSubview(view_);
}

bool AlertPresenter::press(std::size_t n) {
    if (!current_ || n >= current_->actions.size()) return false;
    // The handler is copied because removeFront destroys the alert that owns it.
    std::function<void()> handler = current_->actions[n].handler;
    // The alert goes first, so that the handler sees the screen without it.
    removeFront();
    // current_ is already empty here, so an alert shown by the handler comes up at once when
    // nothing waits, and the showNext below then does nothing.
    if (handler) handler();
    showNext();
    return true;
}

void AlertPresenter::removeFront() {
    current_.reset();
    currentId_ = 0;
    // view_ is emptied before removal; callers guarantee an alert is in front, so view_ is set.
    auto gone = std::move(view_);
    gone->detachPresenter();
    gone->removeFromSuperview();
}

std::shared_ptr<View> AlertPresenter::frontView() const { return view_; }

}  // namespace ui
