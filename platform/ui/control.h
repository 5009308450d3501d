#pragma once

#include <functional>
#include <vector>

#include "platform/ui/view.h"

namespace ui {

enum class ControlEvent { TouchDown, TouchUpInside, TouchUpOutside, TouchCancel, ValueChanged };

// Control states as bits; Normal is 0. A picture or title set for a combination is used when the
// control is in exactly that state, else the one for its single states, else Normal's.
enum ControlState : unsigned { ControlStateNormal = 0, ControlStateHighlighted = 1, ControlStateDisabled = 2,
                               ControlStateSelected = 4 };

// A view that tracks a touch and sends events to handlers. The touch dispatcher gives a control
// the whole touch sequence when it is the hit view and enabled; recognisers of its ancestors do
// not see it. "Inside" means within the bounds grown by 70 points, as fingers are wide.
class Control : public View {
public:
    using Handler = std::function<void(Control&)>;
    explicit Control(Rect frame = {}) : View(frame) {}
    std::string className() const override { return "Control"; }

    // Handlers are kept in the order added and called in that order. Capture the owner weakly.
    void addAction(ControlEvent event, Handler handler);
    void removeActions(ControlEvent event);
    // Calls the handlers of `event` (scripts and tests may send events directly).
    void sendActions(ControlEvent event);

    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool e);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool h) { highlighted_ = h; }
    bool isSelected() const { return selected_; }
    void setSelected(bool s) { selected_ = s; }
    unsigned state() const;
    std::uint64_t contentKey() const override { return mixKey(View::contentKey(), state()); }
    bool isTracking() const { return tracking_; }

    // Driven by the touch dispatcher, `p` in the control's coordinates. Subclasses override the
    // track hooks; the base sends TouchDown, TouchUpInside/Outside and TouchCancel and keeps the
    // highlight while the touch is inside.
    void touchBegan(Point p);
    void touchMoved(Point p);
    void touchEnded(Point p);
    void touchCancelled();

protected:
    // False refuses the touch (nothing is sent).
    virtual bool beginTracking(Point) { return true; }
    virtual void continueTracking(Point) {}
    virtual void endTracking(Point) {}
    virtual void cancelTracking() {}
    bool isInsideForTracking(Point p) const;

private:
    struct Action {
        ControlEvent event;
        Handler handler;
    };
    std::vector<Action> actions_;
    bool enabled_ = true;
    bool highlighted_ = false;
    bool selected_ = false;
    bool tracking_ = false;
};

}  // namespace ui
