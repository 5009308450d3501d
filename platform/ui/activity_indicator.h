#pragma once

#include "platform/core/run_loop.h"
#include "platform/ui/view.h"

namespace ui {

// The large "busy" spinner: twelve spokes round the centre, the brightest one stepping on a turn a
// second on the main loop's clock. Touches are off. It spins from startAnimating() until it goes:
// its timer belongs to it, so a cover that takes it away stops it.
class ActivityIndicatorView : public View {
public:
    static constexpr double kLargeSize = 37;

    // A large spinner of `color` at `origin`.
    explicit ActivityIndicatorView(Color color, Point origin = {});
    std::string className() const override { return "ActivityIndicatorView"; }

    // Does nothing without a main loop or when already spinning.
    void startAnimating();
    bool isSpinning() const { return timer_.isValid(); }

    void draw(cairo_t* cr, Rect bounds) override;
    void describe(nlohmann::json& out) const override;

private:
    Color color_;
    int step_ = 0;
    core::Timer timer_;
};

}  // namespace ui
