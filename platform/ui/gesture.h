#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/core/geometry.h"
#include "platform/core/run_loop.h"

namespace ui {

class View;
using core::Point;

enum class GestureState { Possible, Began, Changed, Ended, Cancelled, Failed };

// Recognises a gesture from the touches of one touch sequence and calls its handler. The touch
// dispatcher offers a sequence to the recognisers of the hit view and of its ancestors, nearest
// first; the first one that recognises its gesture wins and the others are reset without being
// called. Touch points are in window points.
class GestureRecognizer {
public:
    using Handler = std::function<void(GestureRecognizer&)>;

    explicit GestureRecognizer(Handler handler = {}) : handler_(std::move(handler)) {}
    virtual ~GestureRecognizer() = default;
    GestureRecognizer(const GestureRecognizer&) = delete;
    GestureRecognizer& operator=(const GestureRecognizer&) = delete;

    virtual std::string kind() const = 0;
    void setHandler(Handler h) { handler_ = std::move(h); }
    GestureState state() const { return state_; }
    std::shared_ptr<View> view() const { return view_.lock(); }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e) { enabled_ = e; }
    // Centroid of the touches (the last ones, after they lifted) in `v`'s coordinates.
    Point locationInView(const View* v) const;
    int numberOfTouches() const { return static_cast<int>(touches_.size()); }

    // Driven by the touch dispatcher.
    void touchBegan(int id, Point p, double timeSeconds);
    void touchMoved(int id, Point p, double timeSeconds);
    void touchEnded(int id, Point p, double timeSeconds);
    void touchCancelled();
    // Back to Possible without calling the handler (lost to another recogniser, or sequence over).
    void reset();
    // Began or Ended (discrete) reached during this sequence.
    bool hasRecognized() const { return recognized_; }
    // A multi-tap between its taps: kept across touch sequences instead of being reset.
    virtual bool isWaitingForMore() const { return false; }

private:
    friend class View;
    friend class Window;
    void attach(std::weak_ptr<View> v) { view_ = std::move(v); }

protected:
    virtual void began(int id, double t) = 0;
    virtual void moved(double t) = 0;
    virtual void ended(int id, double t) = 0;
    virtual void resetGesture() {}
    // Continuous recognisers: the handler is called with Began, Changed, Ended, Cancelled.
    void transition(GestureState s);
    Point centroid() const;
    std::map<int, Point> touches_;
    std::map<int, Point> startTouches_;
    Point lastCentroid_;

private:
    Handler handler_;
    GestureState state_ = GestureState::Possible;
    bool enabled_ = true;
    bool recognized_ = false;
    std::weak_ptr<View> view_;
};

// Taps: `tapsRequired` taps of `touchesRequired` fingers, each staying within 10 points, the next
// starting within 0.35 s of the last. Calls the handler once with Ended.
class TapGestureRecognizer final : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    std::string kind() const override { return "tap"; }
    bool isWaitingForMore() const override { return tapsDone_ > 0; }
    int tapsRequired = 1;
    int touchesRequired = 1;
    // Recognise only once `other` (a tap wanting more taps) has failed: a single tap that waits
    // for a double tap is reported 0.35 s later, on the main loop, unless the double tap came.
    void requireToFail(std::shared_ptr<TapGestureRecognizer> other) { mustFail_ = std::move(other); }

protected:
    void began(int id, double t) override;
    void moved(double t) override;
    void ended(int id, double t) override;
    void resetGesture() override;

private:
    int tapsDone_ = 0;
    int maxTouches_ = 0;
    double lastTapEnd_ = -1;
    std::weak_ptr<TapGestureRecognizer> mustFail_;
    core::DelayedTask waitForFailure_;
};

// Two fingers: scale is the distance between them over the distance when the pinch began.
class PinchGestureRecognizer final : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    std::string kind() const override { return "pinch"; }
    double scale() const { return scale_; }
    void setScale(double s);

protected:
    void began(int id, double t) override;
    void moved(double t) override;
    void ended(int id, double t) override;

private:
    double startDistance_ = 0;
    double scale_ = 1;
};

// One or more fingers moving more than 10 points. translationInView is the movement of the
// centroid since the pan began (or since setTranslation).
class PanGestureRecognizer final : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    std::string kind() const override { return "pan"; }
    Point translationInView(const View* v) const;
    void setTranslation(Point t, const View* v);
    // Asked once the movement passes 10 points; false makes the pan fail (scroll views decline
    // movements along axes they cannot scroll).
    std::function<bool(PanGestureRecognizer&, Point translation)> shouldBegin;

protected:
    void began(int id, double t) override;
    void moved(double t) override;
    void ended(int id, double t) override;

private:
    Point origin_;  // window points the translation is measured from
};

}  // namespace ui
