/*
 * Lays out sectioned rows on a scroll view and shows as cells only the rows within the bounds.
 * reloadData asks dataSource for sections, rows, heights and titles, stores each row's y and
 * height, adds header and footer labels and sets the content size. layoutVisibleCells then returns
 * cells of rows that left the bounds to a pool keyed by reuse identifier, and asks
 * dataSource.cellForRow for newly visible rows; that callback can take pooled cells back through
 * dequeueReusableCell. Scrolling reaches layoutVisibleCells through didScroll, and a tap selects
 * the row under it through the delegate.
 */
#include "platform/ui/table_view.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/ui/gesture.h"

namespace ui {

namespace {

constexpr double kInset = 15;
constexpr double kAccessoryWidth = 30;

}  // namespace

// Cells start at 320x44 with a white background; the detail label is shown only in Value1 style.
TableViewCell::TableViewCell(CellStyle style, std::string reuseIdentifier)
    : View(Rect{0, 0, 320, 44}), style_(style), reuseId_(std::move(reuseIdentifier)),
      text_(std::make_shared<Label>()), detail_(std::make_shared<Label>()) {
    setBackgroundColor(Color::whiteColor());
    text_->setFont(Font::system(17));
    detail_->setFont(Font::system(17));
    detail_->setTextColor(Color::gray());
    detail_->setTextAlignment(TextAlignment::Right);
    text_->setIdentifier("textLabel");
    detail_->setIdentifier("detailTextLabel");
    detail_->setHidden(style != CellStyle::Value1);
    addSubview(text_);
    addSubview(detail_);
    layoutSubviews();
}

void TableViewCell::setAccessory(CellAccessory a) {
    accessory_ = a;
    setNeedsDisplay();
    layoutSubviews();
}

void TableViewCell::setAccessoryView(std::shared_ptr<View> v) {
    if (accessoryView_ == v) return;
    if (accessoryView_) accessoryView_->removeFromSuperview();
    accessoryView_ = std::move(v);
    if (accessoryView_) addSubview(accessoryView_);
    layoutSubviews();
}

// Clears the texts and the drawn accessory but keeps any accessory view.
void TableViewCell::prepareForReuse() {
    text_->setText("");
    detail_->setText("");
    accessory_ = CellAccessory::None;
    layoutSubviews();
}

// Example at 320 wide: no accessory gives a right edge at 305, a drawn accessory 280. An accessory
// view 40 wide sits at x 265 and leaves 257. In Value1 the detail takes its fitted width, up to
// the space left, against that edge; the text gets the rest less an 8-point gap.
void TableViewCell::layoutSubviews() {
    const Rect b = bounds();
    double right = b.width() - kInset - (accessory_ == CellAccessory::None ? 0 : kAccessoryWidth - 5);
    if (accessoryView_) {
        const Size s = accessoryView_->bounds().size;
        accessoryView_->setFrame({b.width() - kInset - s.width, (b.height() - s.height) / 2, s.width, s.height});
        right = b.width() - kInset - s.width - 8;
    }
    if (style_ == CellStyle::Value1) {
        const double detailW = std::min(right - kInset, std::ceil(detail_->sizeThatFits({0, 0}).width));
        detail_->setFrame({right - detailW, 0, std::max(0.0, detailW), b.height()});
        text_->setFrame({kInset, 0, std::max(0.0, right - detailW - kInset - 8), b.height()});
    } else {
        text_->setFrame({kInset, 0, std::max(0.0, right - kInset), b.height()});
    }
}

void TableViewCell::draw(cairo_t* cr, Rect b) {
    // Separator along the bottom, from the text inset.
    cairo_set_source_rgba(cr, 0.78, 0.78, 0.8, 1);
    cairo_rectangle(cr, b.minX() + kInset, b.maxY() - 0.5, b.width() - kInset, 0.5);
    cairo_fill(cr);
    // Accessory glyphs are centred 21 points from the right edge, and an accessory view replaces
    // them.
    const double cx = b.maxX() - kInset - 6, cy = b.midY();
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (accessoryView_) return;
    if (accessory_ == CellAccessory::Checkmark) {
        cairo_set_source_rgba(cr, 0, 122.0 / 255, 1, 1);
        cairo_set_line_width(cr, 2);
        cairo_move_to(cr, cx - 7, cy);
        cairo_line_to(cr, cx - 2, cy + 5);
        cairo_line_to(cr, cx + 7, cy - 6);
        cairo_stroke(cr);
    } else if (accessory_ == CellAccessory::DisclosureIndicator) {
        cairo_set_source_rgba(cr, 0.78, 0.78, 0.8, 1);
        cairo_set_line_width(cr, 2);
        cairo_move_to(cr, cx - 3, cy - 6);
        cairo_line_to(cr, cx + 3, cy);
        cairo_line_to(cr, cx - 3, cy + 6);
        cairo_stroke(cr);
    }
}

void TableViewCell::describe(nlohmann::json& out) const {
    out["text"] = text_->text();
    if (style_ == CellStyle::Value1) out["detail"] = detail_->text();
    if (accessory_ == CellAccessory::Checkmark) out["accessory"] = "checkmark";
    if (accessory_ == CellAccessory::DisclosureIndicator) out["accessory"] = "disclosure";
}

// Grouped tables get a light gray background. The tap looks up the row at its location in the
// table's coordinates, and taps outside every row do nothing.
TableView::TableView(Rect frame, TableStyle style) : ScrollView(frame), style_(style) {
    setBackgroundColor(style == TableStyle::Grouped ? Color::rgb(0.94, 0.94, 0.96) : Color::whiteColor());
    auto tap = std::make_shared<TapGestureRecognizer>([](GestureRecognizer& r) {
        auto table = std::dynamic_pointer_cast<TableView>(r.view());
        if (!table) return;
        if (auto ip = table->indexPathForRow(r.locationInView(table.get()))) table->selectRow(*ip);
    });
    addGestureRecognizer(tap);
}

// Out-of-range sections report 0 rows.
int TableView::numberOfRows(int section) const {
    if (section < 0 || section >= numberOfSections()) return 0;
    return static_cast<int>(sections_[static_cast<std::size_t>(section)].rowY.size());
}

// Every visible cell goes back to the pool and the labels are rebuilt, so nothing from the
// previous data stays on screen.
void TableView::reloadData() {
    for (auto& [ip, cell] : visible_) {
        cell->removeFromSuperview();
        pool_[cell->reuseIdentifier()].push_back(cell);
    }
    visible_.clear();
    for (auto& l : sectionLabels_) l->removeFromSuperview();
    sectionLabels_.clear();
    sections_.clear();

    const bool grouped = style_ == TableStyle::Grouped;
    const double w = bounds().width();
    // Without a section count there is one section, and without a row count there are no rows;
    // negative counts become 0.
    const int n = dataSource.numberOfSections ? std::max(0, dataSource.numberOfSections()) : 1;
    double y = 0;
    for (int s = 0; s < n; ++s) {
        Section sec;
        sec.header = dataSource.titleForHeader ? dataSource.titleForHeader(s) : "";
        sec.footer = dataSource.titleForFooter ? dataSource.titleForFooter(s) : "";
        sec.headerY = y;
        // Example: a titled header is 38 tall, with its label starting 14 down and 20 tall. An
        // untitled header is 18 tall in grouped style and 0 in plain. Footers are the measured
        // text height plus 16, or 8 and 0 without text.
        sec.headerH = !sec.header.empty() ? 38 : (grouped ? 18 : 0);
        y += sec.headerH;
        const int rows = dataSource.numberOfRows ? std::max(0, dataSource.numberOfRows(s)) : 0;
        for (int r = 0; r < rows; ++r) {
            const double h = dataSource.heightForRow ? dataSource.heightForRow({s, r}) : rowHeight;
            sec.rowY.push_back(y);
            sec.rowH.push_back(h);
            y += h;
        }
        sec.footerY = y;
        TextStyle footerStyle{Font::system(13), Color::gray(), TextAlignment::Left, 0};
        sec.footerH = !sec.footer.empty() ? std::ceil(measureText(sec.footer, footerStyle, w - 2 * kInset).height) + 16
                                          : (grouped ? 8 : 0);
        y += sec.footerH;
        // Header and footer texts are few; they are made for every section.
        auto addText = [&](const std::string& text, double top, double h, double fontSize, const std::string& id) {
            if (text.empty()) return;
            auto l = std::make_shared<Label>(Rect{kInset, top, w - 2 * kInset, h});
            l->setText(text);
            l->setFont(Font::system(fontSize));
            l->setTextColor(Color::gray());
            l->setNumberOfLines(0);
            l->setIdentifier(id);
            addSubview(l);
            sectionLabels_.push_back(l);
        };
        addText(sec.header, sec.headerY + 14, sec.headerH - 18, 13, "sectionHeader" + std::to_string(s));
        addText(sec.footer, sec.footerY + 4, sec.footerH - 8, 13, "sectionFooter" + std::to_string(s));
        sections_.push_back(std::move(sec));
    }
    // Clamping the offset to the new height lays out cells through didScroll only if the offset
    // changed. The explicit call that follows covers an unchanged offset.
    setContentSize({w, y});
    setContentOffset({0, std::clamp(contentOffset().y, 0.0, std::max(0.0, y - bounds().height()))});
    layoutVisibleCells();
}

// Takes the most recently pooled cell for that identifier and resets it; null means the data
// source must make a new cell.
std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& reuseIdentifier) {
    auto it = pool_.find(reuseIdentifier);
    if (it == pool_.end() || it->second.empty()) return nullptr;
    auto cell = it->second.back();
    it->second.pop_back();
    cell->prepareForReuse();
    return cell;
}

// An empty rect stands for a row that does not exist, and callers test isEmpty for that.
Rect TableView::rectForRow(IndexPath ip) const {
    if (ip.section < 0 || ip.section >= numberOfSections() || ip.row < 0 || ip.row >= numberOfRows(ip.section))
        return {};
    const auto& s = sections_[static_cast<std::size_t>(ip.section)];
    const auto r = static_cast<std::size_t>(ip.row);
    return {0, s.rowY[r], bounds().width(), s.rowH[r]};
}

// A linear search over every row.
std::optional<IndexPath> TableView::indexPathForRow(Point p) const {
    for (int s = 0; s < numberOfSections(); ++s)
        for (int r = 0; r < numberOfRows(s); ++r)
            if (rectForRow({s, r}).contains(p)) return IndexPath{s, r};
    return std::nullopt;
}

std::shared_ptr<TableViewCell> TableView::cellForRow(IndexPath ip) const {
    auto it = visible_.find(ip);
    return it == visible_.end() ? nullptr : it->second;
}

// A visible cell marked as not selectable refuses; rows without a visible cell are selected
// regardless.
bool TableView::selectRow(IndexPath ip) {
    if (rectForRow(ip).isEmpty()) return false;
    if (auto cell = cellForRow(ip); cell && !cell->selectable) return false;
    if (delegate.didSelectRow) delegate.didSelectRow(*this, ip);
    return true;
}

// Scrolls the least distance that shows the whole row: a row above the view aligns to the top, a
// row below to the bottom. Example: a view 400 tall at offset 0 and a row at 440..484 give offset
// 84.
void TableView::scrollToRow(IndexPath ip) {
    const Rect r = rectForRow(ip);
    if (r.isEmpty()) return;
    const double h = bounds().height();
    double y = contentOffset().y;
    if (r.minY() < y) y = r.minY();
    else if (r.maxY() > y + h) y = r.maxY() - h;
    setContentOffset({0, std::clamp(y, 0.0, std::max(0.0, contentSize().height - h))});
}

// Every layout pass reloads all data.
void TableView::layoutSubviews() { reloadData(); }

// setContentOffset calls this before onScroll, so cells are in place when observers see the new
// offset.
void TableView::didScroll() { layoutVisibleCells(); }

// The bounds origin is the offset, so the bounds are in content coordinates and compare directly
// with row rects. Eviction runs before filling, so cells freed by this scroll are already pooled
// for cellForRow to dequeue.
void TableView::layoutVisibleCells() {
    const Rect view = bounds();
    // Rows that left the view give their cells back to the pool.
    for (auto it = visible_.begin(); it != visible_.end();) {
        const Rect r = rectForRow(it->first);
        if (r.isEmpty() || r.intersection(view).isEmpty()) {
            it->second->removeFromSuperview();
            pool_[it->second->reuseIdentifier()].push_back(it->second);
            it = visible_.erase(it);
        } else {
            ++it;
        }
    }
    if (!dataSource.cellForRow) return;
    for (int s = 0; s < numberOfSections(); ++s) {
        for (int r = 0; r < numberOfRows(s); ++r) {
            const IndexPath ip{s, r};
            const Rect rect = rectForRow(ip);
            // Rows already shown keep their cell. A null cell leaves the row empty, and it is
            // asked for again on the next pass.
            if (rect.intersection(view).isEmpty() || visible_.count(ip)) continue;
            auto cell = dataSource.cellForRow(*this, ip);
            if (!cell) continue;
            // The cell is sized before its own layout, so its labels fit the row's width.
            cell->setFrame(rect);
            cell->layoutSubviews();
            addSubview(cell);
            visible_[ip] = cell;
        }
    }
}

}  // namespace ui
