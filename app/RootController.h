#pragma once

#include <memory>

#include "platform/ui/view_controller.h"

namespace app {

// The controller the window shows first. The one place to swap when the camera screen exists.
std::shared_ptr<ui::ViewController> makeRootViewController();

// Until then: a black screen with the application's name.
class PlaceholderViewController : public ui::ViewController {
public:
    void viewDidLoad() override;
};

}  // namespace app
