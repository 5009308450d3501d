// The lens entry of the settings table: its pick list, the stored choice and its notices.
#include "app/screens/optionController.h"

#include "app/shared/AnalyticsEvents.h"
#include "app/shared/AppServices.h"
#include "app/shared/Localization.h"
#include "app/shared/SettingFile.h"
#include "platform/ui/alert.h"
#include "platform/ui/navigation_controller.h"

namespace screens {

void optionController::showNotice(const std::string& messageKey) {
    ui::Alert alert("", app::localized(messageKey));
    alert.addAction({app::localized("_OK"), ui::AlertActionStyle::Default, nullptr});
    // Notices answer taps on this screen, so it is in a window; off screen there is nobody to tell.
    static_cast<void>(presentAlert(std::move(alert)));
}

void optionController::subLensSelectIPhone15ProMsg() { showNotice("Lens_Select_NotMsg"); }

void optionController::subLensSelectChangeMsg() { showNotice("Lens_Select_Msg"); }

std::vector<std::string> optionController::subLensSelectString() const {
    return {app::localized("Lens_Select_Auto"), app::localized("Lens_Select_Fixed")};
}

void optionController::subLensSelect() {
    auto nav = navigationController();
    if (!nav) return;
    i_Proc = 2;
    scTable04 = std::make_shared<table04>(ui::TableStyle::Grouped);
    scTable04->in_MultiSelect = false;
    scTable04->in_ArrayMidashi = subLensSelectString();
    scTable04->in_MidashiBefore = "   ";
    scTable04->in_MidashiAfter = "";
    const int automatic = SettingFile::getLensSelectAuto() ? 1 : 0;
    scTable04->in_ArraySelect = {std::to_string(automatic), std::to_string(automatic == 0 ? 1 : 0)};
    scTable04->in_GuideFooter = app::localized("Lens_Select_Guide1") + app::localized("Lens_Select_Guide3");
    scTable04->title = app::localized("Lens_Select_Title");
    nav->push(scTable04, true);
}

void optionController::subLensSelectSelectEnd() {
    const bool old = SettingFile::getLensSelectAuto();
    auto list = std::move(scTable04);
    // A list that handed back no choice (never shown, or without rows) leaves the setting as it is.
    if (!list || !list->out_ArraySelect || list->out_ArraySelect->empty()) return;
    const bool automatic = leadingInteger(list->out_ArraySelect->front()) == 1;
    SettingFile::setLensSelectAuto(automatic);
    if (automatic == old) return;
    subLensSelectChangeMsg();
    subAnalyticsLensChange(automatic);
}

void optionController::subAnalyticsLensChange(bool automatic) {
    AppServices::logEvent(analyticsEventName(automatic ? AnalyticsEvent::LensChangeAuto : AnalyticsEvent::LensChangeFixed));
}

}  // namespace screens
