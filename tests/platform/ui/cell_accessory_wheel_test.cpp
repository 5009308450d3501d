/*
 * Two window-level behaviours. In a grouped table, row 0's cell carries a Switch as its accessory
 * view: it is laid out against the right edge, its tap changes the switch without selecting the
 * row, and reused cells lose it. The scroll wheel scrolls the innermost scroll view under the
 * point that can still move, clamped at both ends of its content.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/image_view.h"
#include "platform/ui/slider.h"
#include "platform/ui/table_view.h"
#include "platform/ui/window.h"

namespace {

TEST(CellAccessoryTest, SwitchSitsOnTheRightAndKeepsItsTouches) {
    ui::Window window{{320, 480}, 1};
    auto table = std::make_shared<ui::TableView>(ui::Rect(0, 0, 320, 480), ui::TableStyle::Grouped);
    window.rootView().addSubview(table);
    int selected = 0, flipped = 0;
    // Every section reports two rows.
    table->dataSource.numberOfRows = [](int) { return 2; };
    table->dataSource.cellForRow = [&](ui::TableView& t, ui::IndexPath ip) {
        auto cell = t.dequeueReusableCell("switch");
        if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::CellStyle::Default, "switch");
        // Cleared first because dequeueReusableCell may hand back row 0's cell with its switch
        // still attached. Without this, row 1 would show a switch after reloadData.
        cell->setAccessoryView(nullptr);
        cell->textLabel().setText("Row");
        if (ip.row == 0) {
            auto sw = std::make_shared<ui::Switch>();
            sw->addAction(ui::ControlEvent::ValueChanged, [&](ui::Control&) { ++flipped; });
            cell->setAccessoryView(sw);
        }
        return cell;
    };
    table->delegate.didSelectRow = [&](ui::TableView&, ui::IndexPath) { ++selected; };
    table->reloadData();

    auto cell = table->cellForRow({0, 0});
    ASSERT_TRUE(cell && cell->accessoryView());
    const ui::Rect sw = cell->accessoryView()->frame();
    // The switch's right edge sits 15 points in from the 320-point table's edge, vertically
    // centred in the cell.
    EXPECT_DOUBLE_EQ(sw.maxX(), 320 - 15);
    EXPECT_DOUBLE_EQ(sw.midY(), cell->bounds().midY());
    EXPECT_LE(cell->textLabel().frame().maxX(), sw.minX());
    // The switch's own centre converted to window coordinates; nullptr as the target means the
    // window.
    const ui::Point onSwitch = cell->accessoryView()->convertPointTo({sw.width() / 2, sw.height() / 2}, nullptr);
    window.tap(onSwitch);
    EXPECT_EQ(flipped, 1);
    // The switch kept the touch, so the row's didSelectRow never ran.
    EXPECT_EQ(selected, 0);
    // The other row's cell carries no switch, even when the data source hands out a reused one.
    EXPECT_FALSE(table->cellForRow({0, 1})->accessoryView());
    table->reloadData();
    EXPECT_TRUE(table->cellForRow({0, 0})->accessoryView());
    EXPECT_FALSE(table->cellForRow({0, 1})->accessoryView());
}

TEST(WheelTest, WheelScrollsTheInnermostScrollViewThatCanMove) {
    ui::Window window{{320, 480}, 1};
    auto outer = std::make_shared<ui::ScrollView>(ui::Rect(0, 0, 320, 480));
    outer->setContentSize({320, 2000});
    auto inner = std::make_shared<ui::ScrollView>(ui::Rect(0, 0, 320, 200));
    // Inner: 200 tall with 300 of content, so the offset can reach 100. Outer: 480 tall with 2000
    // of content, so up to 1520.
    inner->setContentSize({320, 300});
    // The picture takes no touches, so wheel events at its points fall through to the inner scroll
    // view.
    auto picture = std::make_shared<ui::ImageView>(ui::Rect(0, 0, 320, 300));  // takes no touches
    inner->addSubview(picture);
    outer->addSubview(inner);
    window.rootView().addSubview(outer);

    EXPECT_TRUE(window.scrollWheel({100, 100}, 0, 40));
    EXPECT_EQ(inner->contentOffset(), (ui::Point{0, 40}));
    EXPECT_EQ(outer->contentOffset(), (ui::Point{0, 0}));
    // At the end of the inner content the wheel goes on to the outer one.
    window.scrollWheel({100, 100}, 0, 200);
    // 40 + 200 clamps at the inner maximum of 100. The leftover 140 is not passed on, because the
    // outer offset is still 0 until the next turn.
    EXPECT_EQ(inner->contentOffset(), (ui::Point{0, 100}));
    window.scrollWheel({100, 100}, 0, 40);
    EXPECT_EQ(inner->contentOffset(), (ui::Point{0, 100}));
    EXPECT_EQ(outer->contentOffset(), (ui::Point{0, 40}));
    // Up past the top stops at zero; sideways without wide content does nothing.
    window.scrollWheel({100, 300}, 0, -500);
    EXPECT_EQ(outer->contentOffset(), (ui::Point{0, 0}));
    // Content as wide as the frame leaves nothing to scroll sideways, so the call returns false.
    EXPECT_FALSE(window.scrollWheel({100, 300}, 50, 0));  // the window pinches instead
    EXPECT_EQ(outer->contentOffset(), (ui::Point{0, 0}));
    // With scrolling disabled, the outer view is no longer a candidate, and nothing under the
    // point can take the wheel.
    outer->scrollEnabled = false;
    EXPECT_FALSE(window.scrollWheel({100, 300}, 0, 40));
    EXPECT_EQ(outer->contentOffset(), (ui::Point{0, 0}));
}

}  // namespace
