/*
 * Keeps a control's handlers per event and drives its highlight and tracking state through a
 * touch. Events are sent from touchBegan, touchEnded and touchCancelled, after the subclass
 * tracking hooks.
 */
#include "platform/ui/control.h"

namespace ui {

void Control::addAction(ControlEvent event, Handler handler) {
    // Empty handlers are ignored.
    if (handler) actions_.push_back({event, std::move(handler)});
}

void Control::removeActions(ControlEvent event) {
    std::erase_if(actions_, [event](const Action& a) { return a.event == event; });
}

void Control::sendActions(ControlEvent event) {
    // A handler may add or remove actions, or drop the last owner of this control.
    auto keep = weak_from_this().lock();
    std::vector<Handler> handlers;
    for (const auto& a : actions_)
        if (a.event == event) handlers.push_back(a.handler);
    for (auto& h : handlers) h(*this);
}

void Control::setEnabled(bool e) {
    enabled_ = e;
    // A disabled control is never left highlighted.
    if (!e) highlighted_ = false;
}

unsigned Control::state() const {
    unsigned s = ControlStateNormal;
    if (highlighted_) s |= ControlStateHighlighted;
    if (!enabled_) s |= ControlStateDisabled;
    if (selected_) s |= ControlStateSelected;
    return s;
}

// The negative inset grows the bounds by 70 on every side.
bool Control::isInsideForTracking(Point p) const { return bounds().insetBy(-70, -70).contains(p); }

void Control::touchBegan(Point p) {
    if (!enabled_ || tracking_) return;
    if (!beginTracking(p)) return;
    tracking_ = true;
    highlighted_ = true;
    sendActions(ControlEvent::TouchDown);
}

void Control::touchMoved(Point p) {
    if (!tracking_) return;
    highlighted_ = isInsideForTracking(p);
    continueTracking(p);
}

void Control::touchEnded(Point p) {
    if (!tracking_) return;
    // Tracking and highlight are cleared before endTracking and the actions, so handlers see the
    // control at rest.
    tracking_ = false;
    highlighted_ = false;
    endTracking(p);
    sendActions(isInsideForTracking(p) ? ControlEvent::TouchUpInside : ControlEvent::TouchUpOutside);
}

void Control::touchCancelled() {
    if (!tracking_) return;
    tracking_ = false;
    highlighted_ = false;
    cancelTracking();
    sendActions(ControlEvent::TouchCancel);
}

}  // namespace ui
