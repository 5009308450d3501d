#pragma once

#include <memory>

#include "app/shared/safeArea.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/view_controller.h"

namespace screens {

// The help of the camera: one tall picture per language, as wide as the screen, scrolled
// vertically. Pushed by the settings screen; the bar's back button returns.
class helpController : public ui::ViewController {
public:
    helpController();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    bool prefersStatusBarHidden() const override;

    // Builds the scroll view with the picture of the current language, replacing the one before.
    void subSetOpeControll1();

    std::shared_ptr<ui::ScrollView> ui_HelpScrollView;
    std::unique_ptr<safeArea> Safe_Area;
};

}  // namespace screens
