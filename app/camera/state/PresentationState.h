#pragma once

#include <memory>
#include <vector>

#include "app/camera/views/GuidePopupView.h"
#include "platform/core/run_loop.h"
#include "platform/ui/view.h"
#include "platform/ui/view_controller.h"

namespace camera {

// Screens and overlays the camera screen puts in front of itself.
struct PresentationState {
    std::shared_ptr<ui::ViewController> uiTutorialCont;
    std::shared_ptr<ui::View> resolutionSelectView;
    // The mode chooser opened last (a PositionChangeView); kept after it closes.
    std::shared_ptr<ui::View> positionChangeView;
    std::shared_ptr<ui::View> selftimerSelectView;
    std::shared_ptr<GuidePopupView> ui_GuidePopupView;
    // Mode switches the chooser asked for, each 0.1 s after its choice; cancelled if the screen goes.
    std::vector<core::DelayedTask> posiChangeTasks;
};

}  // namespace camera
