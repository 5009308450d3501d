/*
 * A single-section pick list. The caller fills the in_ fields and pushes it. viewDidLoad wires the
 * table to this object through weak pointers and seeds the ticks from in_ArraySelect. Taps change
 * the ticks in place, and viewWillAppear scrolls the first tick into view. viewWillDisappear
 * writes one "1" or "0" per row into out_ArraySelect for the caller to read after the list closes.
 * leadingInteger turns the selection strings into numbers.
 */
#include "app/screens/table04.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace screens {

// Reads the integer at the start of the text, after leading blanks and an optional sign, and stops
// at the first non-digit: " 12ab" gives 12 and "-3" gives -3, while text without leading digits,
// such as "x" or "+", gives 0.
long long leadingInteger(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    constexpr long long kLimit = std::numeric_limits<long long>::max() / 10 - 9;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        value = value < kLimit ? value * 10 + (text[i] - '0') : std::numeric_limits<long long>::max();
    return negative ? -value : value;
}

table04::table04(ui::TableStyle style) : style_(style) {}

void table04::loadView() {
    // The table is the controller's whole view, made with the style given at construction.
    table_ = std::make_shared<ui::TableView>(ui::Rect{{0, 0}, defaultViewSize()}, style_);
    table_->setIdentifier("table04");
    setView(table_);
}

void table04::viewDidLoad() {
    std::weak_ptr<ViewController> weak = weak_from_this();
    auto self = [weak] { return std::static_pointer_cast<table04>(weak.lock()); };
    table_->dataSource.numberOfSections = [self] {
        auto s = self();
        return s ? s->numberOfSectionsInTableView() : 0;
    };
    table_->dataSource.numberOfRows = [self](int section) {
        auto s = self();
        return s ? s->numberOfRowsInSection(section) : 0;
    };
    table_->dataSource.cellForRow = [self](ui::TableView& t, ui::IndexPath ip) -> std::shared_ptr<ui::TableViewCell> {
        auto s = self();
        return s ? s->cellForRowAtIndexPath(t, ip) : nullptr;
    };
    table_->dataSource.titleForFooter = [self](int section) {
        auto s = self();
        return s ? s->titleForFooterInSection(section) : std::string();
    };
    table_->delegate.didSelectRow = [self](ui::TableView& t, ui::IndexPath ip) {
        if (auto s = self()) s->didSelectRowAtIndexPath(t, ip);
    };
    // The ticks while the list is shown start from the inputs; a short selection array leaves
    // the rows it does not reach unticked.
    ticked_.assign(in_ArrayMidashi.size(), false);
    for (std::size_t i = 0; i < ticked_.size() && i < in_ArraySelect.size(); ++i)
        ticked_[i] = leadingInteger(in_ArraySelect[i]) == 1;
    table_->reloadData();
}

int table04::numberOfRowsInSection(int section) const {
    return section == 0 ? static_cast<int>(in_ArrayMidashi.size()) : 0;
}

bool table04::isTicked(int row) const {
    // Rows outside the tick list read as unticked.
    return row >= 0 && static_cast<std::size_t>(row) < ticked_.size() && ticked_[static_cast<std::size_t>(row)];
}

std::shared_ptr<ui::TableViewCell> table04::cellForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) {
    auto cell = tableView.dequeueReusableCell("Cell");
    if (!cell) {
        cell = std::make_shared<ui::TableViewCell>(ui::CellStyle::Default, "Cell");
        // The font is set only on new cells, since reused cells already have it.
        cell->textLabel().setFont(ui::Font::system(17));
    }
    const auto row = static_cast<std::size_t>(indexPath.row);
    // A row beyond the titles shows only the prefix and suffix.
    const std::string& title = row < in_ArrayMidashi.size() ? in_ArrayMidashi[row] : std::string();
    cell->setIdentifier("table04Row" + std::to_string(indexPath.row));
    cell->textLabel().setText(in_MidashiBefore + title + in_MidashiAfter);
    cell->textLabel().setTextColor(ui::Color::black());
    // Clears any accessory view a reused cell may carry, so the checkmark accessory can show.
    cell->setAccessoryView(nullptr);
    cell->setAccessory(isTicked(indexPath.row) ? ui::CellAccessory::Checkmark : ui::CellAccessory::None);
    return cell;
}

std::string table04::titleForFooterInSection(int section) const { return section == 0 ? in_GuideFooter : std::string(); }

void table04::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) {
    const auto row = static_cast<std::size_t>(indexPath.row);
    // Taps outside section 0 or beyond the tick list are ignored.
    if (indexPath.section != 0 || indexPath.row < 0 || row >= ticked_.size()) return;
    if (in_MultiSelect) {
        ticked_[row] = !ticked_[row];
    } else {
        // In single-pick mode the tapped row becomes the only tick, and tapping the ticked row
        // keeps it ticked.
        std::fill(ticked_.begin(), ticked_.end(), false);
        ticked_[row] = true;
    }
    // Updates only the accessories of the cells the table returns, without a reload.
    refreshVisibleTicks();
}

void table04::refreshVisibleTicks() {
    for (int r = 0; r < numberOfRowsInSection(0); ++r)
        if (auto cell = table_->cellForRow({0, r}))
            cell->setAccessory(isTicked(r) ? ui::CellAccessory::Checkmark : ui::CellAccessory::None);
}

void table04::viewWillAppear(bool) {
    // With no rows or no tick, the list keeps its scroll position.
    if (numberOfRowsInSection(0) == 0) return;
    const auto first = std::find(ticked_.begin(), ticked_.end(), true);
    if (first == ticked_.end()) return;
    // The first ticked row in the middle of the visible area.
    table_->reloadData();
    const ui::Rect r = table_->rectForRow({0, static_cast<int>(first - ticked_.begin())});
    const double h = table_->bounds().height();
    const double maxY = std::max(0.0, table_->contentSize().height - h);
    // E.g. a row with midY 900 in a 600-high table with 1200 of content gives 900 - 300 = 600,
    // within 0 to 600; a row with midY 100 gives -200, clamped to 0.
    table_->setContentOffset({0, std::clamp(r.midY() - h / 2, 0.0, maxY)});
}

void table04::viewWillDisappear(bool) {
    std::vector<std::string> out;
    // E.g. two rows with the second ticked give {"0", "1"}; the settings screen reads the first
    // entry when it appears again.
    for (int r = 0; r < numberOfRowsInSection(0); ++r) out.push_back(isTicked(r) ? "1" : "0");
    out_ArraySelect = std::move(out);
}

}  // namespace screens
