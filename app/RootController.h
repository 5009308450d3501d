#pragma once

#include <memory>

#include "app/camera/screen/CameraServices.h"
#include "platform/ui/view_controller.h"

namespace app {

// The controller the window shows first: the camera screen, on the given services, with the
// settings screen and the tutorial it presents.
std::shared_ptr<ui::ViewController> makeRootViewController(camera::CameraServices services);

}  // namespace app
