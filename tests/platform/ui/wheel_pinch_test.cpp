/*
 * Tests the wheel-driven pinch in two parts: first the mapping from wheel notches to a scale
 * factor, then ui::WheelPinch driving a real window with two side-by-side views, each carrying a
 * pinch recogniser. The window tests run on a manual clock. A pinch therefore ends only when the
 * test advances the loop by ui::WheelPinch::kQuietSeconds or calls finish(). Each recogniser
 * callback appends its state and scale to that view's list in seen, and the tests check those
 * lists.
 */
#include "platform/ui/wheel_pinch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/run_loop.h"
#include "platform/ui/gesture.h"
#include "platform/ui/view.h"
#include "platform/ui/window.h"

namespace {

TEST(WheelPinchTest, NotchesBecomeScales) {
    struct Case {
        double notches;
        double scale;
    };
    // Each notch multiplies the scale by 1.1, so two notches give 1.21 and half a notch gives its
    // square root. 1000 notches give the same as 10, while NaN and infinity leave the scale at 1.
    const Case cases[] = {
        {0, 1.0},
        {1, 1.1},
        {-1, 1 / 1.1},
        {0.5, std::sqrt(1.1)},  // a touchpad's fraction of a notch
        {2, 1.21},
        {1000, std::pow(1.1, 10)},
        {-1000, std::pow(1.1, -10)},
        {std::numeric_limits<double>::quiet_NaN(), 1.0},
        {std::numeric_limits<double>::infinity(), 1.0},
    };
    for (const Case& c : cases) EXPECT_NEAR(ui::wheelPinchScale(c.notches), c.scale, 1e-9) << c.notches;
}

// Two views side by side, each with a pinch recogniser that records what it is told.
class WheelPinchWindowTest : public ::testing::Test {
protected:
    struct Seen {
        ui::GestureState state;
        double scale;
    };

    WheelPinchWindowTest() {
        for (int i = 0; i < 2; ++i) {
            // View i covers x from 160·i to 160·i + 160, so x = 40 lands in view 0 and x = 300
            // lands in view 1.
            auto v = std::make_shared<ui::View>(ui::Rect(160.0 * i, 0, 160, 480));
            auto& seen = this->seen[i];
            v->addGestureRecognizer(std::make_shared<ui::PinchGestureRecognizer>([&seen](ui::GestureRecognizer& g) {
                seen.push_back({g.state(), static_cast<ui::PinchGestureRecognizer&>(g).scale()});
            }));
            window.rootView().addSubview(v);
        }
    }

    std::shared_ptr<core::ManualClock> clock = std::make_shared<core::ManualClock>();
    core::RunLoop loop{clock};
    core::MainLoopScope scope{loop};
    ui::Window window{{320, 480}, 1};
    ui::WheelPinch wheel{window, loop};
    std::vector<Seen> seen[2];
};

TEST_F(WheelPinchWindowTest, OneTurnOfTheWheelIsOnePinchUnderThePointer) {
    wheel.wheel({40, 200}, 1);
    wheel.wheel({40, 200}, 1);
    loop.runFor(0.1);
    // Coming 0.1 s later and one pixel away, this half notch back still joins the same pinch: 1.21
    // / sqrt(1.1).
    wheel.wheel({41, 201}, -0.5);
    EXPECT_TRUE(wheel.isPinching());
    EXPECT_TRUE(window.isTracking());
    loop.runFor(ui::WheelPinch::kQuietSeconds);
    EXPECT_FALSE(wheel.isPinching());
    EXPECT_FALSE(window.isTracking());

    EXPECT_TRUE(seen[1].empty());
    ASSERT_EQ(seen[0].size(), 4u);
    EXPECT_EQ(seen[0][0].state, ui::GestureState::Began);
    EXPECT_NEAR(seen[0][0].scale, 1.1, 1e-9);
    EXPECT_EQ(seen[0][1].state, ui::GestureState::Changed);
    EXPECT_NEAR(seen[0][1].scale, 1.21, 1e-9);
    EXPECT_NEAR(seen[0][2].scale, 1.21 / std::sqrt(1.1), 1e-9);
    EXPECT_EQ(seen[0][3].state, ui::GestureState::Ended);

    // The next turn is a new pinch, starting again from 1, under the pointer now.
    wheel.wheel({300, 100}, -1);
    // finish() ends the pinch at once, without waiting out the quiet time.
    wheel.finish();
    ASSERT_EQ(seen[1].size(), 2u);
    EXPECT_EQ(seen[1][0].state, ui::GestureState::Began);
    EXPECT_NEAR(seen[1][0].scale, 1 / 1.1, 1e-9);
    EXPECT_EQ(seen[1][1].state, ui::GestureState::Ended);
}

TEST_F(WheelPinchWindowTest, NoPinchWhileAFingerIsDown) {
    window.touchBegan(0, {40, 200});
    wheel.wheel({40, 200}, 3);
    EXPECT_FALSE(wheel.isPinching());
    window.touchEnded(0, {40, 200});
    // Even a second later nothing arrives, because wheel turns made while a finger is down are
    // dropped rather than held back.
    loop.runFor(1);
    EXPECT_TRUE(seen[0].empty());
}

TEST_F(WheelPinchWindowTest, StillWheelDoesNothing) {
    wheel.wheel({40, 200}, 0);
    wheel.wheel({40, 200}, std::numeric_limits<double>::quiet_NaN());
    EXPECT_FALSE(wheel.isPinching());
    EXPECT_FALSE(window.isTracking());
}

}  // namespace
