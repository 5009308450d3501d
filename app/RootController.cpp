#include "app/RootController.h"

#include "app/shared/Localization.h"
#include "platform/ui/label.h"

namespace app {

std::shared_ptr<ui::ViewController> makeRootViewController() { return std::make_shared<PlaceholderViewController>(); }

void PlaceholderViewController::viewDidLoad() {
    const auto& root = view();
    root->setBackgroundColor(ui::Color::black());
    root->setIdentifier("placeholderRoot");
    const ui::Rect b = root->bounds();
    auto title = std::make_shared<ui::Label>(ui::Rect(0, b.height() / 2 - 20, b.width(), 40));
    title->setIdentifier("placeholderTitle");
    title->setText(localized("Tarvo_CamHD"));
    title->setFont(ui::Font::bold(24));
    title->setTextColor(ui::Color::whiteColor());
    title->setTextAlignment(ui::TextAlignment::Center);
    root->addSubview(title);
}

}  // namespace app
