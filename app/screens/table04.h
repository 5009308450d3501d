#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"

namespace screens {

// A list of short texts to tick, pushed onto a navigation stack: one tick (single choice) or any
// number. The creator fills the in_ values before pushing it and reads out_ArraySelect once the
// list has been popped.
class table04 : public ui::ViewController {
public:
    explicit table04(ui::TableStyle style = ui::TableStyle::Grouped);

    bool in_MultiSelect = false;
    std::vector<std::string> in_ArrayMidashi;
    std::string in_MidashiBefore;
    std::string in_MidashiAfter;
    // "1" starts a row ticked; anything else, or a missing entry, leaves it unticked.
    std::vector<std::string> in_ArraySelect;
    std::string in_GuideFooter;
    // "1" or "0" per row, written when the list is about to disappear; nothing before.
    std::optional<std::vector<std::string>> out_ArraySelect;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    bool prefersStatusBarHidden() const override { return true; }

    int numberOfSectionsInTableView() const { return 1; }
    int numberOfRowsInSection(int section) const;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath);
    std::string titleForFooterInSection(int section) const;
    void didSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath);

    ui::TableView& tableView() { return *table_; }
    bool isTicked(int row) const;

private:
    void refreshVisibleTicks();

    ui::TableStyle style_;
    std::shared_ptr<ui::TableView> table_;
    std::vector<bool> ticked_;
};

// The integer at the start of `text` after blanks (an optional sign, then digits); 0 when there is none.
long long leadingInteger(const std::string& text);

}  // namespace screens
