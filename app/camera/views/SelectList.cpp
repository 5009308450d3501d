/*
 * Makes the shared parts of the pop-up lists: a translucent black panel with a white border and
 * round corners, and label rows that carry their own tap recogniser and report their tag.
 */
#include "app/camera/views/SelectList.h"

namespace camera {

std::shared_ptr<ui::ScrollView> makeSelectListPanel(ui::Rect frame, const std::string& identifier) {
    auto panel = std::make_shared<ui::ScrollView>(frame);
    panel->setIdentifier(identifier);
    panel->setBackgroundColor(ui::Color::black());
    panel->setAlpha(0.8);
    panel->setBorderWidth(1);
    panel->setBorderColor(ui::Color::whiteColor());
    panel->setCornerRadius(12);
    return panel;
}

std::shared_ptr<ui::Label> makeSelectListRow(ui::Rect frame, const std::string& text, int tag, bool current,
                                             const std::string& idPrefix,
                                             std::function<void(ui::GestureRecognizer&)> onTap) {
    auto row = std::make_shared<ui::Label>(frame);
    // Identifiers count rows from 1 while tags count from 0; tag 0 with the prefix "resolutionRow"
    // gives "resolutionRow1".
    row->setIdentifier(idPrefix + std::to_string(tag + 1));
    row->setFont(ui::Font{"HelveticaNeue-Bold", 17});
    row->setTextColor(ui::Color::whiteColor());
    row->setBackgroundColor(ui::Color::black());
    row->setText(text);
    // The tag is what each list's tap handler reads back to know which row was hit.
    row->setTag(tag);
    // Only the current row gets the blue frame; the others keep no border.
    if (current) {
        row->setBorderColor(ui::Color::blue());
        row->setBorderWidth(2);
        row->setCornerRadius(10);
    }
    // Turned on so the row takes touches for its own recogniser.
    row->setUserInteractionEnabled(true);
    row->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(std::move(onTap)));
    return row;
}

}  // namespace camera
