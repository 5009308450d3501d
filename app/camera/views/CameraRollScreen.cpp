#include "app/camera/views/CameraRollScreen.h"

#include "app/shared/Localization.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"

namespace camera {

void CameraRollPlaceholderController::viewDidLoad() {
    const auto& root = view();
    root->setBackgroundColor(ui::Color::black());
    root->setIdentifier("CameraRollPlaceholderController");
    const core::Rect bounds = root->bounds();

    // The label spans from 40 to 10 points above the middle, and the button from 10 to 54 below
    // it, so they never overlap; with a height of 800 the label covers 360–390 and the button
    // 410–454.
    auto label = std::make_shared<ui::Label>(core::Rect{0, bounds.size.height / 2 - 40, bounds.size.width, 30});
    label->setIdentifier("cameraRollPlaceholderLabel");
    label->setText("Library browser placeholder");
    label->setTextColor(ui::Color::whiteColor());
    label->setTextAlignment(ui::TextAlignment::Center);
    root->addSubview(label);

    closeButton_ = std::make_shared<ui::Button>(core::Rect{bounds.size.width / 2 - 50, bounds.size.height / 2 + 10, 100, 44});
    closeButton_->setIdentifier("cameraRollPlaceholderClose");
    closeButton_->setTitle(app::localized("_OK"));
    closeButton_->setTitleColor(ui::Color::whiteColor());
    // The handler captures the controller as a raw pointer, so the button must not outlive it.
    closeButton_->addAction(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { dismiss(true); });
    root->addSubview(closeButton_);
}

}  // namespace camera
