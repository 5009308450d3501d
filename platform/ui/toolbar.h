#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/view.h"

namespace ui {

// The toolkit's own bar buttons: a text one and two drawn symbols.
enum class SystemItem { Done, Action, Trash };

// A button of a toolbar that draws its system symbol (Done is a bold title).
class BarButton : public Button {
public:
    BarButton(SystemItem item, std::string doneTitle = "Done");
    std::string className() const override { return "BarButton"; }
    SystemItem systemItem() const { return item_; }
    void draw(cairo_t* cr, Rect bounds) override;

private:
    SystemItem item_;
};

// One place in a toolbar: a view (a button or any other, kept at its own width), a title (a view
// that gives way), a flexible space that shares what is left, or a fixed space.
struct BarItem {
    enum class Kind { View, Title, FlexibleSpace, FixedSpace };
    Kind kind = Kind::View;
    std::shared_ptr<View> view;
    double width = 0;  // a fixed space's

    static BarItem item(std::shared_ptr<View> v) { return {Kind::View, std::move(v), 0}; }
    // A title keeps its width while the bar has room for it, and narrows to what the other items
    // leave when it has not, so that they all stay on the bar.
    static BarItem title(std::shared_ptr<View> v) { return {Kind::Title, std::move(v), 0}; }
    static BarItem flexibleSpace() { return {Kind::FlexibleSpace, nullptr, 0}; }
    static BarItem fixedSpace(double w) { return {Kind::FixedSpace, nullptr, w}; }
};

// A bar of items laid out left to right between 8-point margins, over a translucent background.
// The items sit in the bar's lowest 44 points (a taller bar reaches under the status bar), centred
// on one line; none is taller than that. Views keep the size they had when they were set as items,
// whatever the bar's frame was in between.
class Toolbar : public View {
public:
    explicit Toolbar(Rect frame = {});
    std::string className() const override { return "Toolbar"; }
    void setItems(std::vector<BarItem> items);
    const std::vector<BarItem>& items() const { return items_; }
    void layoutSubviews() override;

private:
    std::vector<BarItem> items_;
    // Each item's view's size when it was set, by index.
    std::vector<Size> natural_;
};

}  // namespace ui
