#pragma once

#include <memory>

#include "platform/ui/view.h"
#include "platform/ui/view_controller.h"

namespace camera {

// Screens and overlays the camera screen puts in front of itself.
struct PresentationState {
    std::shared_ptr<ui::ViewController> uiTutorialCont;
    std::shared_ptr<ui::View> resolutionSelectView;
    std::shared_ptr<ui::View> positionChangeView;
    std::shared_ptr<ui::View> selftimerSelectView;
};

}  // namespace camera
