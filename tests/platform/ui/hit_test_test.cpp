#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/window.h"

namespace {

using ui::Point;
using ui::Rect;

class HitTestTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto add = [&](std::shared_ptr<ui::View> v, const char* id, ui::View& parent) {
            v->setIdentifier(id);
            parent.addSubview(v);
            return v;
        };
        auto& root = window.rootView();
        auto base = add(std::make_shared<ui::View>(Rect(0, 0, 300, 400)), "base", root);
        add(std::make_shared<ui::View>(Rect(10, 10, 50, 50)), "plain", *base);
        auto hidden = add(std::make_shared<ui::View>(Rect(70, 10, 50, 50)), "hidden", *base);
        hidden->setHidden(true);
        auto faint = add(std::make_shared<ui::View>(Rect(130, 10, 50, 50)), "faint", *base);
        faint->setAlpha(0.005);
        auto visibleEnough = add(std::make_shared<ui::View>(Rect(190, 10, 50, 50)), "alpha0.01", *base);
        visibleEnough->setAlpha(0.01);
        auto off = add(std::make_shared<ui::View>(Rect(10, 70, 50, 50)), "touchesOff", *base);
        off->setUserInteractionEnabled(false);
        add(std::make_shared<ui::View>(Rect(5, 5, 20, 20)), "childOfOff", *off);
        auto button = add(std::make_shared<ui::Button>(Rect(70, 70, 100, 40)), "button", *base);
        add(std::make_shared<ui::Label>(Rect(0, 0, 100, 40)), "labelOnButton", *button);
        // A long thin bar turned a quarter: it stands upright around its centre (100, 250).
        auto bar = add(std::make_shared<ui::View>(Rect(50, 240, 100, 20)), "rotated", *base);
        bar->setRotation(M_PI / 2);
        add(std::make_shared<ui::View>(Rect(0, 0, 10, 20)), "rotatedChild", *bar);
        auto image = add(std::make_shared<ui::ImageView>(Rect(200, 200, 50, 50)), "image", *base);
        auto imageTouch = add(std::make_shared<ui::ImageView>(Rect(200, 300, 50, 50)), "imageTouch", *base);
        imageTouch->setUserInteractionEnabled(true);
        // Later siblings are in front.
        add(std::make_shared<ui::View>(Rect(250, 100, 40, 40)), "back", *base);
        add(std::make_shared<ui::View>(Rect(260, 110, 40, 40)), "front", *base);
    }

    ui::Window window{{320, 480}, 2};
};

TEST_F(HitTestTest, PointsReachTheExpectedReceiver) {
    struct Case {
        Point p;
        const char* expected;
    };
    const Case cases[] = {
        {{20, 20}, "plain"},
        {{80, 20}, "base"},         // hidden view skipped
        {{140, 20}, "base"},        // alpha 0.005 skipped
        {{200, 20}, "alpha0.01"},   // the threshold itself still takes touches
        {{20, 80}, "base"},         // touches off, with its child
        {{17, 77}, "base"},
        {{100, 90}, "button"},      // the label on it has touches off
        {{100, 280}, "rotated"},    // upright bar: 20 wide, 100 high around (100, 250)
        {{140, 250}, "base"},       // where the bar lay before turning
        {{95, 205}, "rotatedChild"},  // its child (the bar's left end) turned to the top
        {{225, 225}, "base"},       // image views take no touches by default
        {{225, 325}, "imageTouch"},
        {{265, 115}, "front"},
        {{255, 105}, "back"},
        {{310, 10}, "root"},        // outside base, on the window's root
    };
    window.rootView().setIdentifier("root");
    for (const auto& c : cases) {
        auto hit = window.hitTest(c.p);
        ASSERT_TRUE(hit) << c.p.x << "," << c.p.y;
        EXPECT_EQ(hit->identifier(), c.expected) << "at " << c.p.x << "," << c.p.y;
    }
}

TEST_F(HitTestTest, SubviewsOutsideTheirParentAreNotHit) {
    auto base = window.rootView().findByIdentifier("plain");
    auto outside = std::make_shared<ui::View>(Rect(60, 0, 20, 20));
    outside->setIdentifier("outside");
    base->addSubview(outside);
    EXPECT_EQ(window.hitTest({75, 15})->identifier(), "base");
}

TEST(ViewGeometry, ConvertsPointsThroughRotation) {
    ui::Window window({320, 480}, 1);
    auto v = std::make_shared<ui::View>(Rect(100, 100, 40, 20));
    window.rootView().addSubview(v);
    v->setRotation(M_PI / 2);
    // The top-left corner of the bounds turns to the top-right of the upright box.
    const Point p = v->convertPointTo({0, 0}, nullptr);
    EXPECT_NEAR(p.x, 130, 1e-9);
    EXPECT_NEAR(p.y, 90, 1e-9);
    const Point back = v->convertPointFrom(p, nullptr);
    EXPECT_NEAR(back.x, 0, 1e-9);
    EXPECT_NEAR(back.y, 0, 1e-9);
    EXPECT_TRUE(core::nearlyEqual(v->frame(), Rect(110, 90, 20, 40)));
    v->setRotation(0);  // replaces, does not add
    EXPECT_TRUE(core::nearlyEqual(v->frame(), Rect(100, 100, 40, 20)));
}

TEST(ViewTree, RemoveAndFindAreSafe) {
    auto parent = std::make_shared<ui::View>();
    auto child = std::make_shared<ui::View>();
    child->setTag(7);
    child->setIdentifier("child");
    parent->addSubview(child);
    EXPECT_EQ(parent->viewWithTag(7), child);
    EXPECT_EQ(parent->findByIdentifier("child"), child);
    child->removeFromSuperview();
    child->removeFromSuperview();  // already gone: harmless
    EXPECT_EQ(child->superview(), nullptr);
    EXPECT_TRUE(parent->subviews().empty());
    // A view cannot become its own ancestor.
    parent->addSubview(child);
    child->addSubview(parent);
    EXPECT_EQ(parent->superview(), nullptr);
}

}  // namespace
