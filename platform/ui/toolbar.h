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

// One place in a toolbar: a view (a button or any other, kept at its own size), a flexible space
// that shares what is left, or a fixed space.
struct BarItem {
    enum class Kind { View, FlexibleSpace, FixedSpace };
    Kind kind = Kind::View;
    std::shared_ptr<View> view;
    double width = 0;

    static BarItem item(std::shared_ptr<View> v) { return {Kind::View, std::move(v), 0}; }
    static BarItem flexibleSpace() { return {Kind::FlexibleSpace, nullptr, 0}; }
    static BarItem fixedSpace(double w) { return {Kind::FixedSpace, nullptr, w}; }
};

// A bar of items laid out left to right between 8-point margins and centred vertically, over a
// translucent background.
class Toolbar : public View {
public:
    explicit Toolbar(Rect frame = {});
    std::string className() const override { return "Toolbar"; }
    void setItems(std::vector<BarItem> items);
    const std::vector<BarItem>& items() const { return items_; }
    void layoutSubviews() override;

private:
    std::vector<BarItem> items_;
};

}  // namespace ui
