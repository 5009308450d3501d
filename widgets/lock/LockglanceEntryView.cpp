/*
 * Builds the widget's view tree: the entry view holds one circular view for its family, and that
 * view holds an image view showing "LockImage" fitted into a square of side kDiameter.
 */
#include "widgets/lock/LockglanceEntryView.h"

namespace {
// All three views use this square at the origin, so each one exactly covers its parent.
const ui::Rect kCircle{0, 0, CircluarWidgetView::kDiameter, CircluarWidgetView::kDiameter};
}

CircluarWidgetView::CircluarWidgetView() : ui::View(kCircle) {
    setIdentifier("CircluarWidgetView");
    auto image = std::make_shared<ui::ImageView>(kCircle);
    image->setImageNamed("LockImage");
    image->setContentMode(ui::ContentMode::AspectFit);
    image->setIdentifier("LockImage");
    addSubview(image);
}

LockglanceEntryView::LockglanceEntryView(SimpleEntry entry, WidgetFamily family)
    : ui::View(kCircle), entry_(entry), family_(family) {
    setIdentifier("LockglanceEntryView");
    // Entry and family are only stored for the accessors; the family alone picks the subview.
    switch (family_) {
        case WidgetFamily::AccessoryCircular: addSubview(std::make_shared<CircluarWidgetView>()); break;
    }
}
