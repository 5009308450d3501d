#pragma once

#include "platform/ui/view_controller.h"

namespace camera {

// Shown once over the camera screen after the library browser played a movie, and gone at once:
// the trip through the appearance callbacks brings the camera screen back to a clean state.
class DummyViewController : public ui::ViewController {
public:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    bool prefersStatusBarHidden() const override { return true; }
};

}  // namespace camera
