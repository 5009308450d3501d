/*
 * Registers the screen factories on the services, then moves them into the camera view controller
 * it returns.
 */
#include "app/RootController.h"

#include "app/camera/screen/ViewController.h"
#include "app/screens/ScreenFactories.h"

namespace app {

std::shared_ptr<ui::ViewController> makeRootViewController(camera::CameraServices services) {
    screens::addScreenFactories(services);
    return std::make_shared<camera::ViewController>(std::move(services));
}

}  // namespace app
