/*
 * Drives buttons, a slider and a switch through a real window with synthetic touches, then checks
 * which control events they send and what state they end in. Each fixture adds its control to the
 * window's root view so the window's touch routing reaches it, and records sent events into a
 * vector that tests empty before each sequence they check. Values set from code are expected to
 * change state silently, while touches send events.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/slider.h"
#include "platform/ui/window.h"

namespace {

using ui::ControlEvent;

// Maps each event to the short word used in the expected logs; the final return only runs for a
// value outside the five enumerators.
std::string name(ControlEvent e) {
    switch (e) {
        case ControlEvent::TouchDown: return "down";
        case ControlEvent::TouchUpInside: return "upInside";
        case ControlEvent::TouchUpOutside: return "upOutside";
        case ControlEvent::TouchCancel: return "cancel";
        case ControlEvent::ValueChanged: return "value";
    }
    return "?";
}

// Registers one logging action per event kind, each appending its own word, so the log reads as
// the exact event order; the log is captured by reference and must outlive the control's actions.
void record(ui::Control& c, std::vector<std::string>& log) {
    for (auto e : {ControlEvent::TouchDown, ControlEvent::TouchUpInside, ControlEvent::TouchUpOutside,
                   ControlEvent::TouchCancel, ControlEvent::ValueChanged})
        c.addAction(e, [&log, e](ui::Control&) { log.push_back(name(e)); });
}

class ButtonTest : public ::testing::Test {
protected:
    // The button must be in the window's view tree before touches can reach it; at (100, 100) with
    // size 60 it spans 100 to 160 on both axes.
    void SetUp() override {
        button->setIdentifier("b");
        window.rootView().addSubview(button);
        record(*button, log);
    }
    ui::Window window{{320, 480}, 1};
    std::shared_ptr<ui::Button> button = std::make_shared<ui::Button>(ui::Rect(100, 100, 60, 60));
    std::vector<std::string> log;
};

TEST_F(ButtonTest, EventSequences) {
    using V = std::vector<std::string>;
    struct Case {
        const char* what;
        std::function<void(ui::Window&)> touches;
        V expected;
    };
    // Each case replays a touch sequence on the shared fixture; (130, 130) is the button's centre.
    const Case cases[] = {
        {"tap", [](ui::Window& w) { w.tap({130, 130}); }, V{"down", "upInside"}},
        {"drag out far", [](ui::Window& w) {
             w.touchBegan(1, {130, 130});
             w.touchMoved(1, {300, 400});
             w.touchEnded(1, {300, 400});
         }, V{"down", "upOutside"}},
        {"slightly outside still inside", [](ui::Window& w) {
             // (170, 130) is 10 points right of the button's edge at 160, yet the case expects
             // upInside, so ending within some margin of the button still counts as inside.
             w.touchBegan(1, {130, 130});
             w.touchEnded(1, {170, 130});
         }, V{"down", "upInside"}},
        {"cancelled", [](ui::Window& w) {
             w.touchBegan(1, {130, 130});
             w.touchesCancelled();
         }, V{"down", "cancel"}},
        {"tap elsewhere", [](ui::Window& w) { w.tap({10, 10}); }, V{}},
    };
    for (const auto& c : cases) {
        // The log is shared across cases, so it is emptied before each one; the highlight must
        // also be gone after every sequence, the cancelled one included.
        log.clear();
        c.touches(window);
        EXPECT_EQ(log, c.expected) << c.what;
        EXPECT_FALSE(button->isHighlighted()) << c.what;
    }
}

TEST_F(ButtonTest, HighlightedWhileHeldDisabledSendsNothing) {
    window.touchBegan(1, {130, 130});
    EXPECT_TRUE(button->isHighlighted());
    // Moving to (400, 400) already drops the highlight while the finger is still down.
    window.touchMoved(1, {400, 400});
    EXPECT_FALSE(button->isHighlighted());
    window.touchEnded(1, {400, 400});

    log.clear();
    // A disabled button still lies under the tap but is expected to send no event at all, not even
    // TouchDown.
    button->setEnabled(false);
    window.tap({130, 130});
    EXPECT_TRUE(log.empty());
}

TEST_F(ButtonTest, StateFallbacksForPicturesAndTitles) {
    auto normal = ui::Image::solid(4, 4, 0, 0, 255).withName("n");
    auto selected = ui::Image::solid(4, 4, 0, 255, 0).withName("s");
    button->setBackgroundImage(normal);
    button->setBackgroundImage(selected, ui::ControlStateSelected);
    // The title is set only for the normal state, so the last check relies on the disabled state
    // falling back to it.
    button->setTitle("T");
    EXPECT_EQ(button->currentBackgroundImage().name(), "n");
    button->setSelected(true);
    EXPECT_EQ(button->currentBackgroundImage().name(), "s");
    button->setEnabled(false);  // disabled + selected: no own picture, the selected one is used
    EXPECT_EQ(button->currentBackgroundImage().name(), "s");
    EXPECT_EQ(button->currentTitle(), "T");
}

class SliderTest : public ::testing::Test {
protected:
    void SetUp() override {
        slider->setMinimumValue(1);
        slider->setMaximumValue(5);
        window.rootView().addSubview(slider);
        // Each ValueChanged records the value at the moment of sending, so tests see the sequence
        // of sent values.
        slider->addAction(ControlEvent::ValueChanged, [this](ui::Control&) { values.push_back(slider->value()); });
    }
    // Thumb 28 wide: x = 14 is the minimum, x = 214 - 14 = 200 the maximum (slider at x 0).
    double xFor(double v) { return 14 + (v - 1) / 4 * 200; }

    ui::Window window{{320, 480}, 1};
    std::shared_ptr<ui::Slider> slider = std::make_shared<ui::Slider>(ui::Rect(0, 100, 228, 40));
    std::vector<double> values;
};

TEST_F(SliderTest, CodeSetsClampAndSendNothing) {
    struct Case {
        double set, expected;
    };
    // -10 and 99 land on the limits 1 and 5; the last case leaves the value at 5 for the step
    // below.
    for (const auto& c : {Case{3, 3}, Case{-10, 1}, Case{99, 5}, Case{5, 5}}) {
        slider->setValue(c.set);
        EXPECT_EQ(slider->value(), c.expected);
    }
    slider->setMaximumValue(2);  // the value follows the new limit, silently
    EXPECT_EQ(slider->value(), 2);
    // None of the clamping, including the one caused by lowering the maximum, sent ValueChanged.
    EXPECT_TRUE(values.empty());
}

TEST_F(SliderTest, ContinuousDragSendsEveryChange) {
    slider->setValue(1);
    // The touch starts on the thumb at value 1; xFor(2) = 14 + 0.25 * 200 = 64 and xFor(3) = 114.
    window.touchBegan(1, {xFor(1), 120});
    window.touchMoved(1, {xFor(2), 120});
    window.touchMoved(1, {xFor(3), 120});
    window.touchMoved(1, {1000, 120});  // past the end: clamped
    window.touchEnded(1, {1000, 120});
    // Three values, not four: ending at the same clamped point as the last move changes nothing.
    ASSERT_EQ(values.size(), 3u);
    EXPECT_NEAR(values[0], 2, 1e-9);
    EXPECT_NEAR(values[1], 3, 1e-9);
    EXPECT_NEAR(values[2], 5, 1e-9);
}

TEST_F(SliderTest, NotContinuousSendsOnceAtTheEnd) {
    slider->setContinuous(false);
    slider->setValue(1);
    window.touchBegan(1, {xFor(1), 120});
    window.touchMoved(1, {xFor(2), 120});
    window.touchMoved(1, {xFor(4), 120});
    // With continuous off, the moves send nothing; the single send comes at touchEnded with the
    // final value.
    EXPECT_TRUE(values.empty());
    window.touchEnded(1, {xFor(4), 120});
    ASSERT_EQ(values.size(), 1u);
    EXPECT_NEAR(values[0], 4, 1e-9);
    // A touch that ends where it began changes nothing and sends nothing.
    window.tap({xFor(4), 120});
    EXPECT_EQ(values.size(), 1u);
}

TEST_F(SliderTest, TouchAwayFromTheThumbDoesNotMoveIt) {
    slider->setValue(1);
    // The thumb is at x 14 for value 1, so a touch starting at xFor(4) = 164 is away from it and
    // the drag is expected to be ignored.
    window.touchBegan(1, {xFor(4), 120});
    window.touchMoved(1, {xFor(5), 120});
    window.touchEnded(1, {xFor(5), 120});
    EXPECT_EQ(slider->value(), 1);
    EXPECT_TRUE(values.empty());
}

TEST(SwitchTest, TapFlipsAndCodeIsSilent) {
    ui::Window window({320, 480}, 1);
    // The frame has zero size, yet the tap at (30, 25) is expected to hit it, so the switch has to
    // give itself a nonzero size of its own.
    auto sw = std::make_shared<ui::Switch>(ui::Rect(10, 10, 0, 0));
    window.rootView().addSubview(sw);
    int changes = 0;
    sw->addAction(ControlEvent::ValueChanged, [&](ui::Control&) { ++changes; });
    // Turning it on from code sends nothing; the tap then flips it back off and sends exactly one
    // change.
    sw->setOn(true);
    EXPECT_EQ(changes, 0);
    window.tap({30, 25});
    EXPECT_FALSE(sw->isOn());
    EXPECT_EQ(changes, 1);
}

}  // namespace
