#pragma once

#include "platform/ui/view.h"

namespace ui {

// A row of dots, one per page, the current one in its own colour, centred. Touches are off unless
// its owner takes them (a page view controller turns toward a tap).
class PageControl : public View {
public:
    explicit PageControl(Rect frame = {});
    std::string className() const override { return "PageControl"; }

    int numberOfPages = 0;
    int currentPage = 0;
    Color pageIndicatorTintColor = Color::white(1, 0.3);
    Color currentPageIndicatorTintColor = Color::whiteColor();

    static constexpr double kHeight = 37;

    // Where dot `page` is centred across the bounds.
    double dotCenterX(int page) const;

    void draw(cairo_t* cr, Rect bounds) override;
    std::uint64_t contentKey() const override;
    void describe(nlohmann::json& out) const override;
};

}  // namespace ui
