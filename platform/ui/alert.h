#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/view.h"

namespace ui {

enum class AlertActionStyle { Default, Cancel, Destructive };

struct AlertAction {
    std::string title;
    AlertActionStyle style = AlertActionStyle::Default;
    std::function<void()> handler;
};

// A message box: title, message and buttons.
//   ui::Alert a("Title", "Message");
//   a.addAction({"OK", ui::AlertActionStyle::Cancel, [] { ... }});
class Alert {
public:
    Alert() = default;
    Alert(std::string title, std::string message) : title(std::move(title)), message(std::move(message)) {}
    Alert& addAction(AlertAction a) {
        actions.push_back(std::move(a));
        return *this;
    }
    std::string title;
    std::string message;
    std::vector<AlertAction> actions;
    // A menu that points at a control: the rect of that control in the points of the screen the
    // alert stands on (the window's, or the turned screen's when turned). The box then opens just
    // below it (above it when there is no room below) instead of in the middle.
    std::optional<Rect> anchor;
    // Drawn turned by this about the window's centre, laid out in the turned size: an alert from
    // a screen drawn turned stands turned with it.
    double rotation = 0;
};

class AlertView;

// Shows one alert at a time above everything else in its window; later ones wait in order.
// press(n) takes the alert in front away, then runs its action n's handler, then shows the next
// (a handler that shows another alert queues it behind those already waiting).
class AlertPresenter {
public:
    explicit AlertPresenter(View& host) : host_(host) {}
    ~AlertPresenter();

    void show(Alert alert);
    bool hasAlert() const { return current_ != nullptr; }
    const Alert* front() const { return current_ ? current_.get() : nullptr; }
    std::size_t queuedCount() const { return queue_.size(); }
    // False when no alert is shown or n is not one of its buttons.
    bool press(std::size_t n);
    // The view of the alert in front (nullptr when none).
    std::shared_ptr<View> frontView() const;
    // Alerts are shown below this view of the host while it is set (a screen of the system in
    // front of the application); null: on top of the host.
    void setCeiling(std::shared_ptr<View> ceiling) { ceiling_ = std::move(ceiling); }

private:
    void showNext();

    View& host_;
    std::unique_ptr<Alert> current_;
    std::shared_ptr<AlertView> view_;
    std::shared_ptr<View> ceiling_;
    std::deque<Alert> queue_;
};

}  // namespace ui
