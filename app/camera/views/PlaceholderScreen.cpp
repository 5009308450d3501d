#include "app/camera/views/PlaceholderScreen.h"

#include <memory>

#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/view.h"

namespace camera {

PlaceholderScreen::PlaceholderScreen(std::string identifier, std::string title)
    : identifier_(std::move(identifier)), title_(std::move(title)) {}

void PlaceholderScreen::viewDidLoad() {
    const auto& root = view();
    // Only the page's view takes the caller's identifier; the button's identifier is the same on
    // every placeholder.
    root->setIdentifier(identifier_);
    root->setBackgroundColor(ui::Color::black());
    const ui::Rect b = root->bounds();

    // The title spans 20 points either side of the middle; the button starts 20 points below it,
    // 120 wide and centred, so at a height of 800 the title covers 380–420 and the button 440–484.
    auto title = std::make_shared<ui::Label>(ui::Rect(0, b.height() / 2 - 20, b.width(), 40));
    title->setText(title_);
    title->setFont(ui::Font::bold(22));
    title->setTextColor(ui::Color::whiteColor());
    title->setTextAlignment(ui::TextAlignment::Center);
    root->addSubview(title);

    auto close = std::make_shared<ui::Button>(ui::Rect(b.width() / 2 - 60, b.height() / 2 + 40, 120, 44));
    close->setIdentifier("placeholderClose");
    close->setTitle("Close");
    close->setTitleColor(ui::Color::whiteColor());
    close->setBorderColor(ui::Color::whiteColor());
    close->setBorderWidth(1);
    close->setCornerRadius(8);
    close->addAction(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { dismiss(true); });
    root->addSubview(close);
}

}  // namespace camera
