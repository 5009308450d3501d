/*
 * Shows the help picture. viewDidLoad sets up the page and a safe area. Each viewWillAppear throws
 * away the previous scroll view and builds a new one holding the picture for the current language,
 * sized from the screen width by helpContentSize.
 */
#include "app/screens/helpController.h"

#include "app/screens/HelpLayout.h"
#include "app/shared/Localization.h"
#include "platform/ui/image_view.h"

namespace screens {

helpController::helpController() { title = app::localized("Help_Disp"); }

void helpController::viewDidLoad() {
    // The desktop has no dark appearance to follow, so the page stays white.
    view()->setBackgroundColor(ui::Color::whiteColor());
    view()->setIdentifier("helpController");
    Safe_Area = std::make_unique<safeArea>();
    Safe_Area->safeAreaInit(false);
}

void helpController::viewWillAppear(bool) { subSetOpeControll1(); }

bool helpController::prefersStatusBarHidden() const { return !(Safe_Area && Safe_Area->safeAreaiPhoneXCheck()); }

void helpController::subSetOpeControll1() {
    const ui::Rect b = view()->bounds();
    auto scroll = std::make_shared<ui::ScrollView>(b);
    scroll->setIdentifier("ui_HelpScrollView");
    // The old scroll view is removed before the new one is stored, so repeated appearances never
    // stack views.
    if (ui_HelpScrollView) ui_HelpScrollView->removeFromSuperview();
    view()->addSubview(scroll);
    ui_HelpScrollView = scroll;

    // Checked at every appearance, so a language change shows the next time the screen appears.
    const bool english = app::localized("Gengo_Check") == "English";
    ui::Image picture = ui::imageNamed(english ? "TarvoHelpE05.png" : "TarvoHelpJ11.png");
    // A missing picture (or one without size) leaves the scroll view empty.
    const auto size = helpContentSize(b.width(), picture.size());
    // The empty scroll view stays in place and stays stored, so the next appearance removes it
    // like any other.
    if (!size) return;
    scroll->setContentSize(*size);
    auto imageView = std::make_shared<ui::ImageView>(ui::Rect{{0, 0}, *size}, std::move(picture));
    imageView->setIdentifier("helpImage");
    scroll->addSubview(imageView);
}

}  // namespace screens
