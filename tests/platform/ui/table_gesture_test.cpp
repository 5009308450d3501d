/*
 * Checks table view cell reuse, section texts and row selection, and how gesture recognisers share
 * touches. TableTest builds a grouped table with sections of 3 and 40 rows through data-source
 * callbacks, counts each newly made cell in `made` and records every selection. GestureTest nests
 * inner inside outer on a manual clock; its `add` attaches a recogniser whose handler logs a name
 * when the recogniser is Began or Ended. Tests drive touches through the window and let time pass
 * only through loop.runFor, which is what double-tap and failure waits depend on.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/core/run_loop.h"
#include "platform/ui/control.h"
#include "platform/ui/gesture.h"
#include "platform/ui/table_view.h"
#include "platform/ui/window.h"

namespace {

class TableTest : public ::testing::Test {
protected:
    void SetUp() override {
        table = std::make_shared<ui::TableView>(ui::Rect(0, 0, 320, 440), ui::TableStyle::Grouped);
        window.rootView().addSubview(table);
        table->dataSource.numberOfSections = [] { return 2; };
        table->dataSource.numberOfRows = [](int s) { return s == 0 ? 3 : 40; };
        // An empty title leaves a section with no header view, as SectionTextsAndTapSelection
        // expects for section 1.
        table->dataSource.titleForHeader = [](int s) { return s == 0 ? "Camera" : ""; };
        table->dataSource.titleForFooter = [](int s) { return s == 1 ? "Version 3.8" : ""; };
        // Takes a reusable cell first and makes one only when none is free, so `made` counts only
        // cells that were created.
        table->dataSource.cellForRow = [this](ui::TableView& t, ui::IndexPath ip) {
            auto cell = t.dequeueReusableCell("cell");
            if (!cell) {
                cell = std::make_shared<ui::TableViewCell>(ui::CellStyle::Value1, "cell");
                ++made;
            }
            // Reused cells must come back with their label text cleared.
            EXPECT_EQ(cell->textLabel().text(), "");  // prepared for reuse
            cell->textLabel().setText(std::to_string(ip.section) + "." + std::to_string(ip.row));
            cell->setAccessory(ip.row == 1 ? ui::CellAccessory::Checkmark : ui::CellAccessory::None);
            return cell;
        };
        table->delegate.didSelectRow = [this](ui::TableView&, ui::IndexPath ip) { selected.push_back(ip); };
        // Lays out the visible rows, so `made` already holds the first screen's cells when a test
        // starts.
        table->reloadData();
    }
    ui::Window window{{320, 480}, 1};
    std::shared_ptr<ui::TableView> table;
    int made = 0;
    std::vector<ui::IndexPath> selected;
};

TEST_F(TableTest, OnlyRowsInViewHaveCellsAndScrolledOutCellsAreReused) {
    const int firstScreen = made;
    EXPECT_GT(firstScreen, 0);
    // 440 points hold about 10 rows of 44 points, plus the section header.
    EXPECT_LT(firstScreen, 15);  // 440 points of 44-point rows, not all 43 rows
    ASSERT_TRUE(table->cellForRow({0, 0}));
    EXPECT_EQ(table->cellForRow({0, 0})->textLabel().text(), "0.0");
    EXPECT_EQ(table->cellForRow({1, 39}), nullptr);
    // 40 steps of 44 points move 1760 points down, enough to reach the last row of section 1.
    for (int i = 0; i < 40; ++i) table->setContentOffset({0, table->contentOffset().y + 44});
    ASSERT_TRUE(table->cellForRow({1, 39}));
    EXPECT_EQ(table->cellForRow({1, 39})->textLabel().text(), "1.39");
    EXPECT_EQ(table->cellForRow({0, 0}), nullptr);
    EXPECT_LE(made, firstScreen + 2);  // scrolling reused, it did not make a cell per row
    // Reload hands the same cells out again.
    const int before = made;
    // Reloading must hand out the existing cells again instead of making new ones.
    table->reloadData();
    EXPECT_EQ(made, before);
}

TEST_F(TableTest, SectionTextsAndTapSelection) {
    EXPECT_TRUE(table->findByIdentifier("sectionHeader0"));
    EXPECT_TRUE(table->findByIdentifier("sectionFooter1"));
    EXPECT_EQ(table->findByIdentifier("sectionHeader1"), nullptr);
    const ui::Rect r = table->rectForRow({0, 1});
    // Taps the vertical middle of row 1 of section 0.
    window.tap({160, r.midY()});
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0], (ui::IndexPath{0, 1}));
    // Selecting in code also reports to didSelectRow; section 2 does not exist, so that call
    // returns false and records nothing.
    EXPECT_TRUE(table->selectRow({1, 5}));
    EXPECT_FALSE(table->selectRow({2, 0}));
    EXPECT_EQ(selected.size(), 2u);
    // A drag scrolls instead of selecting.
    window.touchBegan(1, {160, 300});
    window.touchMoved(1, {160, 200});
    window.touchEnded(1, {160, 200});
    EXPECT_EQ(selected.size(), 2u);
    EXPECT_NEAR(table->contentOffset().y, 100, 1e-9);
}

class GestureTest : public ::testing::Test {
protected:
    void SetUp() override {
        outer->setIdentifier("outer");
        inner->setIdentifier("inner");
        window.rootView().addSubview(outer);
        outer->addSubview(inner);
    }
    // R is built with a handler that logs `name` on Began or Ended, then returned so the test can
    // set it up further.
    template <class R>
    std::shared_ptr<R> add(ui::View& v, const std::string& name) {
        auto r = std::make_shared<R>([this, name](ui::GestureRecognizer& g) {
            if (g.state() == ui::GestureState::Ended || g.state() == ui::GestureState::Began) log.push_back(name);
        });
        v.addGestureRecognizer(r);
        return r;
    }
    // Members are initialised in declaration order, so the clock exists before the loop that uses
    // it, and the loop before its scope and the window.
    std::shared_ptr<core::ManualClock> clock = std::make_shared<core::ManualClock>();
    core::RunLoop loop{clock};
    core::MainLoopScope scope{loop};
    ui::Window window{{320, 480}, 1};
    std::shared_ptr<ui::View> outer = std::make_shared<ui::View>(ui::Rect(0, 0, 320, 480));
    std::shared_ptr<ui::View> inner = std::make_shared<ui::View>(ui::Rect(100, 100, 100, 100));
    std::vector<std::string> log;
};

TEST_F(GestureTest, NearestRecogniserWins) {
    add<ui::TapGestureRecognizer>(*outer, "outerTap");
    add<ui::TapGestureRecognizer>(*inner, "innerTap");
    // (150, 150) lies inside inner (100 to 200), whose own recogniser is nearer; (10, 10) only
    // hits outer.
    window.tap({150, 150});
    window.tap({10, 10});
    EXPECT_EQ(log, (std::vector<std::string>{"innerTap", "outerTap"}));
}

TEST_F(GestureTest, MovingFingerFailsTapAndStartsPan) {
    add<ui::TapGestureRecognizer>(*inner, "tap");
    auto pan = add<ui::PanGestureRecognizer>(*outer, "pan");
    window.touchBegan(1, {150, 150});
    // The finger moves 40, then 50 points in total, which is the translation seen.
    window.touchMoved(1, {150, 190});
    window.touchMoved(1, {150, 200});
    EXPECT_EQ(pan->translationInView(outer.get()).y, 50);
    pan->setTranslation({0, 0}, outer.get());
    window.touchMoved(1, {150, 210});
    EXPECT_EQ(pan->translationInView(outer.get()).y, 10);
    window.touchEnded(1, {150, 210});
    // The tap fails once the finger moves, so only pan's Began and Ended are logged.
    EXPECT_EQ(log, (std::vector<std::string>{"pan", "pan"}));  // began, ended
}

TEST_F(GestureTest, PinchReportsScale) {
    auto pinch = add<ui::PinchGestureRecognizer>(*inner, "pinch");
    std::vector<double> scales;
    // Replaces the logging handler, so the log stays empty and only the scales are recorded.
    pinch->setHandler([&](ui::GestureRecognizer& g) { scales.push_back(static_cast<ui::PinchGestureRecognizer&>(g).scale()); });
    window.pinch({150, 150}, 3);
    ASSERT_FALSE(scales.empty());
    EXPECT_NEAR(scales.back(), 3, 1e-9);
    EXPECT_EQ(pinch->state(), ui::GestureState::Possible);  // reset for the next one
}

TEST_F(GestureTest, DoubleTapNeedsTwoQuickTaps) {
    auto dbl = add<ui::TapGestureRecognizer>(*inner, "double");
    dbl->tapsRequired = 2;
    // One tap alone does not yet complete a double tap.
    window.tap({150, 150});
    EXPECT_TRUE(log.empty());
    loop.runFor(0.1);
    window.tap({150, 150});
    EXPECT_EQ(log.size(), 1u);
    // This tap starts a new pair, but after the 1-second wait the next tap comes too late to
    // complete it.
    window.tap({150, 150});
    loop.runFor(1);  // too slow for a second tap
    window.tap({150, 150});
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(GestureTest, ASingleTapWaitingForADoubleTapComesLaterOrNotAtAll) {
    auto dbl = add<ui::TapGestureRecognizer>(*inner, "double");
    dbl->tapsRequired = 2;
    auto outerDouble = add<ui::TapGestureRecognizer>(*outer, "outerDouble");
    outerDouble->tapsRequired = 2;
    auto single = add<ui::TapGestureRecognizer>(*outer, "single");
    // single reports only after outerDouble has failed.
    single->requireToFail(outerDouble);
    window.tap({150, 150});
    EXPECT_TRUE(log.empty()) << "not before the double tap had its chance";
    loop.runFor(0.1);
    window.tap({150, 150});
    loop.runFor(1);
    EXPECT_EQ(log, std::vector<std::string>{"double"});
    // Alone, it is reported once the second tap can no longer come.
    window.tap({150, 150});
    loop.runFor(0.3);
    EXPECT_EQ(log.size(), 1u);
    loop.runFor(0.1);
    EXPECT_EQ(log, (std::vector<std::string>{"double", "single"}));
    // A tap long after an unanswered one starts a new double tap.
    loop.runFor(2);
    window.tap({150, 150});
    loop.runFor(0.1);
    window.tap({150, 150});
    EXPECT_EQ(log.back(), "double");
}

TEST_F(GestureTest, ControlTakesTheTouchFromAncestorRecognisers) {
    add<ui::TapGestureRecognizer>(*outer, "outerTap");
    // At inner's origin, so it covers window points 100 to 150 and the tap at (110, 110) lands on
    // it.
    auto button = std::make_shared<ui::Control>(ui::Rect(0, 0, 50, 50));
    inner->addSubview(button);
    int ups = 0;
    button->addAction(ui::ControlEvent::TouchUpInside, [&](ui::Control&) { ++ups; });
    window.tap({110, 110});
    EXPECT_EQ(ups, 1);
    EXPECT_TRUE(log.empty());
}

}  // namespace
