/*
 * Tests ui::animate. Setters called inside the block change a view's model values at once, while
 * its presentation values move from the old values to the new ones as the run loop advances a
 * manual clock. Completion callbacks run later on that loop with a finished flag. The fixture
 * builds its members in declaration order, so the loop receives the clock and the scope receives
 * the loop before any test body runs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/run_loop.h"
#include "platform/ui/animator.h"
#include "platform/ui/view.h"

namespace {

class AnimatorTest : public ::testing::Test {
protected:
    std::shared_ptr<core::ManualClock> clock = std::make_shared<core::ManualClock>();
    // A ManualClock lets runFor move time by exact amounts, so the halfway values below are
    // deterministic.
    core::RunLoop loop{clock};
    // Declared after the loop so it is built after it and torn down before it. The no-loop test at
    // the end shows what happens without it.
    core::MainLoopScope scope{loop};
    // A 100 by 100 view at the origin, so its presentation centre x starts at 50.
    std::shared_ptr<ui::View> view = std::make_shared<ui::View>(ui::Rect(0, 0, 100, 100));
};

TEST_F(AnimatorTest, FinalValuesAtOnceOnlyDrawingInterpolates) {
    std::vector<bool> calls;
    ui::animate(0.2, [&] {
        view->setAlpha(0);
        view->setRotation(M_PI / 2);
        view->setFrame({100, 0, 100, 100});
    }, [&](bool finished) { calls.push_back(finished); });
    EXPECT_EQ(view->alpha(), 0);
    EXPECT_EQ(view->rotation(), M_PI / 2);
    EXPECT_EQ(view->frame().minX(), 100);
    // The model already holds the final values, but what is drawn has not moved yet: alpha is
    // still 1 and centre x is still 50.
    EXPECT_EQ(view->presentationAlpha(), 1);
    EXPECT_EQ(view->presentationCenter().x, 50);
    EXPECT_TRUE(view->isAnimating());

    // 0.1 s into 0.2 s is the midpoint, where a symmetric ease in-out gives progress 0.5. That
    // yields alpha 1→0 = 0.5, rotation 0→π/2 = π/4, and centre x 50→150 = 100.
    loop.runFor(0.1);
    EXPECT_NEAR(view->presentationAlpha(), 0.5, 1e-9);  // halfway of an ease in-out
    EXPECT_NEAR(view->presentationRotation(), M_PI / 4, 1e-9);
    EXPECT_NEAR(view->presentationCenter().x, 100, 1e-9);
    EXPECT_TRUE(calls.empty());

    // Total time is now 0.3 s, past the 0.2 s end, so the completion has run exactly once with
    // true.
    loop.runFor(0.2);
    EXPECT_EQ(calls, std::vector<bool>{true});
    EXPECT_FALSE(view->isAnimating());
    EXPECT_EQ(view->presentationAlpha(), 0);
    EXPECT_EQ(ui::runningAnimationCount(), 0);
}

TEST_F(AnimatorTest, CompletionRunsOnceOnTheLoopNotInside) {
    int calls = 0;
    // Even a zero duration defers the completion to the loop rather than calling it inside
    // animate.
    ui::animate(0, [&] { view->setAlpha(0.5); }, [&](bool) { ++calls; });
    EXPECT_EQ(calls, 0);
    loop.runFor(1);
    EXPECT_EQ(calls, 1);
    loop.runFor(1);
    EXPECT_EQ(calls, 1);
}

TEST_F(AnimatorTest, ReplacedAnimationCompletesUnfinishedOnce) {
    std::vector<std::pair<int, bool>> calls;
    ui::animate(1.0, [&] { view->setAlpha(0); }, [&](bool f) { calls.push_back({1, f}); });
    loop.runFor(0.5);
    // The on-screen alpha halfway through the first fade, taken before the second animation
    // replaces it.
    const double shown = view->presentationAlpha();
    ui::animate(1.0, [&] { view->setAlpha(1); }, [&](bool f) { calls.push_back({2, f}); });
    // The new one starts from what was on screen, not from the old model value.
    EXPECT_NEAR(view->presentationAlpha(), shown, 1e-9);
    // Runs queued work without advancing the clock, so only the replaced animation's completion
    // (finished false) has run.
    loop.runPending();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], std::make_pair(1, false));
    loop.runFor(2);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1], std::make_pair(2, true));
}

TEST_F(AnimatorTest, PartlyReplacedAnimationStillFinishes) {
    std::vector<bool> first;
    ui::animate(1.0, [&] {
        view->setAlpha(0);
        view->setRotation(1);
    }, [&](bool f) { first.push_back(f); });
    // Only the alpha animation is taken over. The rotation animation still runs to its end, so the
    // completion reports true.
    view->setAlpha(0.3);  // a plain set takes over the alpha only
    EXPECT_EQ(view->presentationAlpha(), 0.3);
    loop.runFor(2);
    EXPECT_EQ(first, std::vector<bool>{true});
}

TEST_F(AnimatorTest, DelayHoldsTheOldValueUntilItStarts) {
    bool done = false;
    // Duration 0.2 after a delay of 0.3, so the fade ends at 0.5 s. At 0.25 s nothing has started
    // and alpha shows 1; by 0.55 s it is done.
    ui::animate(0.2, 0.3, [&] { view->setAlpha(0); }, [&](bool) { done = true; });
    loop.runFor(0.25);
    EXPECT_EQ(view->presentationAlpha(), 1);
    loop.runFor(0.3);
    EXPECT_TRUE(done);
    EXPECT_EQ(view->presentationAlpha(), 0);
}

TEST(AnimatorWithoutLoop, AppliesAndCompletesAtOnce) {
    auto v = std::make_shared<ui::View>();
    bool done = false;
    // With no loop scope there is nothing to defer to, so the final value shows and the completion
    // runs with true before animate returns.
    ui::animate(1, [&] { v->setAlpha(0); }, [&](bool f) { done = f; });
    EXPECT_TRUE(done);
    EXPECT_EQ(v->presentationAlpha(), 0);
}

}  // namespace
