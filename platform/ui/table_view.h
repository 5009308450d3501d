#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/label.h"
#include "platform/ui/scroll_view.h"

namespace ui {

struct IndexPath {
    int section = 0;
    int row = 0;
    friend bool operator==(const IndexPath&, const IndexPath&) = default;
    friend auto operator<=>(const IndexPath&, const IndexPath&) = default;
};

enum class TableStyle { Plain, Grouped };
// Default: one text on the left. Value1: text on the left, detail text on the right.
enum class CellStyle { Default, Value1 };
enum class CellAccessory { None, Checkmark, DisclosureIndicator };

class TableViewCell : public View {
public:
    TableViewCell(CellStyle style, std::string reuseIdentifier);
    std::string className() const override { return "TableViewCell"; }

    Label& textLabel() { return *text_; }
    Label& detailTextLabel() { return *detail_; }
    CellStyle style() const { return style_; }
    const std::string& reuseIdentifier() const { return reuseId_; }
    CellAccessory accessory() const { return accessory_; }
    void setAccessory(CellAccessory a);
    // A view (a switch) on the right, in place of the accessory mark; it keeps its own touches.
    // Reuse does not clear it: the data source sets or clears it for every row.
    const std::shared_ptr<View>& accessoryView() const { return accessoryView_; }
    void setAccessoryView(std::shared_ptr<View> v);
    bool selectable = true;
    // Called before a cell is handed out again by dequeueReusableCell.
    virtual void prepareForReuse();

    void layoutSubviews() override;
    void draw(cairo_t* cr, Rect bounds) override;
    void describe(nlohmann::json& out) const override;

private:
    CellStyle style_;
    std::string reuseId_;
    CellAccessory accessory_ = CellAccessory::None;
    std::shared_ptr<View> accessoryView_;
    std::shared_ptr<Label> text_;
    std::shared_ptr<Label> detail_;
};

// Rows in sections, built from a data source. Only cells of rows in view exist; a cell that
// scrolls out (or is dropped by reloadData) goes to a pool by reuse identifier, from which
// dequeueReusableCell hands it out again. A tap on a row calls delegate.didSelectRow.
class TableView : public ScrollView {
public:
    struct DataSource {
        std::function<int()> numberOfSections;  // unset: 1
        std::function<int(int section)> numberOfRows;
        std::function<std::shared_ptr<TableViewCell>(TableView&, IndexPath)> cellForRow;
        std::function<std::string(int section)> titleForHeader;
        std::function<std::string(int section)> titleForFooter;
        std::function<double(IndexPath)> heightForRow;  // unset: rowHeight
    };
    struct Delegate {
        std::function<void(TableView&, IndexPath)> didSelectRow;
    };

    explicit TableView(Rect frame = {}, TableStyle style = TableStyle::Plain);
    std::string className() const override { return "TableView"; }

    DataSource dataSource;
    Delegate delegate;
    double rowHeight = 44;
    TableStyle style() const { return style_; }

    void reloadData();
    std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& reuseIdentifier);
    // The cell shown for a row, or nullptr when it is not in view.
    std::shared_ptr<TableViewCell> cellForRow(IndexPath ip) const;
    // As a tap on the row would: delegate.didSelectRow. False for a row that does not exist.
    bool selectRow(IndexPath ip);
    std::optional<IndexPath> indexPathForRow(Point p) const;
    Rect rectForRow(IndexPath ip) const;
    int numberOfSections() const { return static_cast<int>(sections_.size()); }
    int numberOfRows(int section) const;
    void scrollToRow(IndexPath ip);

    void layoutSubviews() override;

protected:
    void didScroll() override;

private:
    struct Section {
        double headerY = 0, headerH = 0, footerY = 0, footerH = 0;
        std::string header, footer;
        std::vector<double> rowY, rowH;
    };
    void layoutVisibleCells();

    TableStyle style_;
    std::vector<Section> sections_;
    std::map<IndexPath, std::shared_ptr<TableViewCell>> visible_;
    std::map<std::string, std::vector<std::shared_ptr<TableViewCell>>> pool_;
    std::vector<std::shared_ptr<Label>> sectionLabels_;
};

}  // namespace ui
