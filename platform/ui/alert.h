#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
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
    // Names one shown alert, for taking it back.
    using AlertId = std::uint64_t;

    explicit AlertPresenter(View& host) : host_(host) {}
    ~AlertPresenter();

    AlertId show(Alert alert);
    // Takes the alert away unanswered, whether in front or waiting, and runs none of its handlers;
    // false when it is no longer there (pressed, or taken back before).
    bool withdraw(AlertId id);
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

    // Takes the alert in front and its view away.
    void removeFront();

    View& host_;
    std::unique_ptr<Alert> current_;
    AlertId currentId_ = 0;
    std::shared_ptr<AlertView> view_;
    std::shared_ptr<View> ceiling_;
    std::deque<std::pair<AlertId, Alert>> queue_;
    AlertId lastId_ = 0;
};

}  // namespace ui
