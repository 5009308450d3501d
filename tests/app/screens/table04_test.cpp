/*
 * Checks the table04 pick list on its own. Each test pushes it onto a navigation stack that the
 * fixture presents, feeds it titles and a "1"/"0" selection, taps rows, and pops it with back(),
 * after which out_ArraySelect holds the result. Ticks are read from the accessories of the visible
 * cells, so a row with no cell reads as "-".
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/screens/table04.h"
#include "platform/ui/navigation_controller.h"
#include "tests/app/screens/ScreensFixture.h"

namespace {

using Strings = std::vector<std::string>;

class Table04Test : public screens::testing::ScreensFixture {
protected:
    // A pick list pushed onto a stack whose root is a plain screen; `back` pops it.
    std::shared_ptr<screens::table04> open(Strings titles, Strings selection, bool multi = false) {
        // The in_ fields are set before the push, so the list has its input before it is shown;
        // "<" and ">" wrap each title, so Auto shows as "<Auto>".
        auto list = std::make_shared<screens::table04>(ui::TableStyle::Grouped);
        list->in_MultiSelect = multi;
        list->in_ArrayMidashi = std::move(titles);
        list->in_ArraySelect = std::move(selection);
        list->in_MidashiBefore = "<";
        list->in_MidashiAfter = ">";
        list->in_GuideFooter = "Pick one";
        nav_->push(list, false);
        return list;
    }
    void back() { nav_->pop(false); }
    void tapRow(screens::table04& list, int row) { EXPECT_TRUE(list.tableView().selectRow({0, row})); }
    Strings ticks(screens::table04& list) {
        Strings out;
        for (int r = 0; r < list.numberOfRowsInSection(0); ++r) {
            auto cell = list.tableView().cellForRow({0, r});
            // Only a checkmark counts as ticked; any other accessory reads as "0".
            out.push_back(!cell ? "-" : cell->accessory() == ui::CellAccessory::Checkmark ? "1" : "0");
        }
        return out;
    }
    void SetUp() override {
        ScreensFixture::SetUp();
        present(nav_);
    }
    // The stack's root is a bare controller, so popping the list leaves just that root.
    std::shared_ptr<ui::NavigationController> nav_ =
        std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
};

TEST_F(Table04Test, SingleChoiceMovesTheTick) {
    auto list = open({"Auto", "Fixed"}, {"1", "0"});
    EXPECT_EQ(list->tableView().cellForRow({0, 0})->textLabel().text(), "<Auto>");
    EXPECT_TRUE(list->tableView().findByIdentifier("sectionFooter0"));
    EXPECT_EQ(ticks(*list), (Strings{"1", "0"}));
    // No result exists before the list is left; it is set on the pop.
    EXPECT_FALSE(list->out_ArraySelect);
    tapRow(*list, 1);
    EXPECT_EQ(ticks(*list), (Strings{"0", "1"}));  // shown at once
    tapRow(*list, 1);                               // the ticked row stays ticked
    back();
    EXPECT_EQ(list->out_ArraySelect, (Strings{"0", "1"}));
}

TEST_F(Table04Test, GoingBackWithoutATapHandsBackTheInput) {
    auto list = open({"Auto", "Fixed"}, {"1", "0"});
    back();
    EXPECT_EQ(list->out_ArraySelect, (Strings{"1", "0"}));
}

// In multiple-choice mode each tap flips one row: rows 0 and 2 go from ticked to unticked, then
// row 1 is ticked, giving 0, 1, 0.
TEST_F(Table04Test, MultipleChoiceFlipsEachRow) {
    auto list = open({"A", "B", "C"}, {"1", "0", "1"}, true);
    tapRow(*list, 0);
    tapRow(*list, 2);
    EXPECT_EQ(ticks(*list), (Strings{"0", "0", "0"}));
    tapRow(*list, 1);
    back();
    EXPECT_EQ(list->out_ArraySelect, (Strings{"0", "1", "0"}));
}

TEST_F(Table04Test, ShortOrOddSelectionCountsAsUnticked) {
    // Fewer entries than rows: the missing ones are not ticked (nothing is read past the end).
    auto list = open({"A", "B", "C"}, {"0"});
    EXPECT_EQ(ticks(*list), (Strings{"0", "0", "0"}));
    back();
    EXPECT_EQ(list->out_ArraySelect, (Strings{"0", "0", "0"}));
    // Odd entries: "x" reads as unticked, while " 1", "01" and "1.0" all read as ticked.
    auto odd = open({"A", "B", "C", "D"}, {"x", " 1", "01", "1.0"});
    EXPECT_EQ(ticks(*odd), (Strings{"0", "1", "1", "1"}));
}

// With no rows, the list keeps its offset at 0 and still hands back a result, which is empty.
TEST_F(Table04Test, EmptyListGivesAnEmptyResult) {
    auto list = open({}, {});
    EXPECT_EQ(list->tableView().contentOffset().y, 0);
    back();
    ASSERT_TRUE(list->out_ArraySelect);
    EXPECT_TRUE(list->out_ArraySelect->empty());
}

// Sixty rows with row 40 ticked: opening scrolls that row to the middle of the view, within one
// point.
TEST_F(Table04Test, TickSurvivesCellReuseInALongList) {
    Strings titles, selection;
    for (int i = 0; i < 60; ++i) {
        titles.push_back("Item " + std::to_string(i));
        selection.push_back(i == 40 ? "1" : "0");
    }
    auto list = open(titles, selection);
    auto& table = list->tableView();
    // The first ticked row stands in the middle of the view.
    const ui::Rect ticked = table.rectForRow({0, 40});
    EXPECT_NEAR(ticked.midY() - table.contentOffset().y, table.bounds().height() / 2, 1);
    // Tick row 2 at the top, scroll it out (its cell goes to other rows) and back.
    table.setContentOffset({0, 0});
    tapRow(*list, 2);
    // Forty steps of 44 points scroll 1760 points down. That is far enough that row 2 has no cell
    // and its old cell may serve other rows, none of which may show a tick.
    for (int i = 0; i < 40; ++i) table.setContentOffset({0, table.contentOffset().y + 44});
    EXPECT_EQ(table.cellForRow({0, 2}), nullptr);
    for (int r = 0; r < 60; ++r) {
        if (auto cell = table.cellForRow({0, r})) {
            EXPECT_NE(cell->accessory(), ui::CellAccessory::Checkmark) << "row " << r;
        }
    }
    // Back at the top, row 2's new cell shows the tick, and the result has exactly row 2 ticked.
    table.setContentOffset({0, 0});
    ASSERT_TRUE(table.cellForRow({0, 2}));
    EXPECT_EQ(table.cellForRow({0, 2})->accessory(), ui::CellAccessory::Checkmark);
    back();
    ASSERT_TRUE(list->out_ArraySelect);
    for (int r = 0; r < 60; ++r) EXPECT_EQ((*list->out_ArraySelect)[static_cast<std::size_t>(r)], r == 2 ? "1" : "0");
}

}  // namespace
