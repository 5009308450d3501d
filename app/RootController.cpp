#include "app/RootController.h"

#include "app/camera/screen/ViewController.h"

namespace app {

std::shared_ptr<ui::ViewController> makeRootViewController(camera::CameraServices services) {
    return std::make_shared<camera::ViewController>(std::move(services));
}

}  // namespace app
