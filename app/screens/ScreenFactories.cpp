/*
 * Fills any empty screen factory in the camera services; factories already set stay as they are.
 */
#include "app/screens/ScreenFactories.h"

#include <memory>

#include "app/screens/TutorialPageController.h"
#include "app/screens/optionNaviController.h"

namespace screens {

void addScreenFactories(camera::CameraServices& services) {
    if (!services.makeOptionNaviController) {
        // The center is captured by pointer, so it must outlive the factory.
        core::NotificationCenter* center = &services.center;
        services.makeOptionNaviController = [center](bool iPhone15Pro, bool reviewSwitch) -> std::shared_ptr<ui::ViewController> {
            auto navi = std::make_shared<optionNaviController>(*center);
            // Each settings screen takes both flags as given at the moment it is made.
            navi->in_iPhone15ProFlg = iPhone15Pro;
            navi->in_RWriteSwichFlg = reviewSwitch;
            return navi;
        };
    }
    if (!services.makeTutorialPageController) {
        services.makeTutorialPageController = []() -> std::shared_ptr<ui::ViewController> {
            return std::make_shared<TutorialPageController>();
        };
    }
}

}  // namespace screens
